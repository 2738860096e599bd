/*
 * Checks a typed GSTIN and words what is wrong with it. problemOf tests length, characters, state
 * code and check character in that order and reports the first failure. noteFor trims the text and
 * wraps that answer, while stateOf looks only at length and state code.
 */
#include "models/gstin.h"

#include "models/state_codes.h"

namespace gstin {

namespace {

constexpr int gstinLength = 15;
constexpr int base36 = 36;

// The base-36 value of a digit or capital letter; -1 for any other character.
int base36Value(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 10;
    return -1;
}

QChar base36Character(int value)
{
    return value < 10 ? QChar(u'0' + value) : QChar(u'A' + value - 10);
}

} // namespace

QChar checkCharacter(QStringView first14)
{
    int sum = 0;
    for (qsizetype index = 0; index < first14.size(); ++index) {
        // Characters at odd indexes count double, then the two base-36 digits of the product are
        // added: "Z" there is 35 × 2 = 70, which adds 1 + 34 = 35.
        const int weighted = base36Value(first14[index]) * (index % 2 == 1 ? 2 : 1);
        sum += weighted / base36 + weighted % base36;
    }
    // The outer remainder matters when the sum is a multiple of 36: 36 - 0 would be no base-36
    // digit, so it becomes 0.
    return base36Character((base36 - sum % base36) % base36);
}

std::optional<QString> problemOf(const QString& text)
{
    if (text.size() != gstinLength)
        return QStringLiteral("a GSTIN has 15 characters, this one %1").arg(text.size());
    for (const QChar c : text) {
        // Tested before base36Value, which gives -1 for small letters too and would bring up the
        // less helpful message.
        if (c >= u'a' && c <= u'z')
            return QStringLiteral("write its letters as capitals");
        if (base36Value(c) < 0)
            return QStringLiteral("a GSTIN holds only letters and digits");
    }
    if (!state_codes::isStateCode(text.left(2)))
        return QStringLiteral("it must begin with a state code (01 to 38, or 97)");
    if (checkCharacter(QStringView(text).left(gstinLength - 1)) != text.back())
        return QStringLiteral("its last character does not match the others; a character may be mistyped");
    return std::nullopt;
}

std::optional<QString> noteFor(const QString& typed)
{
    const QString kept = typed.trimmed();
    if (kept.isEmpty())
        return std::nullopt;
    const std::optional<QString> problem = problemOf(kept);
    if (!problem)
        return std::nullopt;
    return QStringLiteral("Check the GSTIN: ") + *problem;
}

std::optional<QString> stateOf(const QString& typed)
{
    const QString kept = typed.trimmed();
    if (kept.size() != gstinLength || !state_codes::isStateCode(kept.left(2)))
        return std::nullopt;
    return kept.left(2);
}

} // namespace gstin
