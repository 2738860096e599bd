/*
 * Builds text rewriters as closures that own copies of their settings, and chains them so that an
 * edit passes through each in turn.
 */
#include "controls/input_formatters.h"

namespace formatters {

InputFormatter maxLength(qsizetype count)
{
    return [count](const QString& before, const QString& after) {
        if (after.size() <= count)
            return after;
        // With a count of 3, typing X into "abc" to make "abXc" gives "abc" back, not "abX";
        // pasting that makes "abcde" out of "a" keeps "abc".
        return before.size() == count ? before : after.left(count);
    };
}

InputFormatter allow(const QRegularExpression& pattern)
{
    return [pattern](const QString&, const QString& after) {
        QString kept;
        for (auto it = pattern.globalMatch(after); it.hasNext();)
            kept += it.next().captured();
        return kept;
    };
}

InputFormatter deny(const QRegularExpression& pattern)
{
    return [pattern](const QString&, const QString& after) { return QString(after).remove(pattern); };
}

InputFormatter digitsOnly()
{
    return allow(QRegularExpression(QStringLiteral("[0-9]")));
}

QString apply(const std::vector<InputFormatter>& chain, const QString& before, QString after)
{
    // Order matters: for "a12", digitsOnly and then maxLength(2) gives "12", the reverse gives
    // "1". Each formatter gets the same `before`.
    for (const InputFormatter& format : chain)
        after = format(before, after);
    return after;
}

} // namespace formatters
