#include "models/money.h"

#include "conventions/number_text.h"

#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// The sign, rupees and paise of an amount as typed: an optional sign, digits and at most two decimals,
// blanks around them; nothing for any other text.
std::optional<QRegularExpressionMatch> typedAmount(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^\s*([+-]?)([0-9]*)(?:\.([0-9]{1,2}))?\s*$)"));
    QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return std::nullopt;
    return match;
}

// The sign, the rupees, and with `fraction` digits of paise (0, 1 or 2) a point and those digits. Written
// into a buffer first: a report writes one for every line.
QString written(qint64 paise, int fraction)
{
    std::array<char, 32> buffer{};
    char* at = buffer.data();
    const quint64 magnitude = paise < 0 ? quint64(0) - quint64(paise) : quint64(paise);
    if (paise < 0)
        *at++ = '-';
    at = std::to_chars(at, buffer.data() + buffer.size(), magnitude / 100).ptr;
    if (fraction > 0) {
        const auto hundredths = int(magnitude % 100);
        *at++ = '.';
        *at++ = char('0' + hundredths / 10);
        if (fraction == 2)
            *at++ = char('0' + hundredths % 10);
    }
    return QString::fromLatin1(buffer.data(), at - buffer.data());
}

} // namespace

std::optional<Money> Money::fromRupees(double rupees)
{
    if (!std::isfinite(rupees) || std::fabs(rupees) > double(maxRupees))
        return std::nullopt;
    // The two-decimal text is the one rounding rule; its digits without the point are the paise.
    QString digits = conventions::twoDecimals(rupees);
    digits.remove(QLatin1Char('.'));
    return Money(digits.toLongLong());
}

bool Money::isAmountText(const QString& text)
{
    return typedAmount(text).has_value();
}

std::optional<Money> Money::fromText(const QString& text)
{
    const std::optional<QRegularExpressionMatch> typed = typedAmount(text);
    if (!typed)
        return std::nullopt;
    bool fits = true;
    const qint64 rupees = typed->capturedLength(2) == 0 ? 0 : typed->captured(2).toLongLong(&fits);
    if (!fits || rupees > maxRupees)
        return std::nullopt;
    const qint64 paise = typed->captured(3).leftJustified(2, QLatin1Char('0')).toLongLong();
    const qint64 amount = rupees * 100 + paise;
    return Money(typed->captured(1) == QLatin1String("-") ? -amount : amount);
}

QString Money::text() const
{
    if (isWhole())
        return written(m_paise, 0);
    return written(m_paise, m_paise % 10 == 0 ? 1 : 2);
}

QString Money::decimalText() const
{
    return isWhole() ? written(m_paise, 1) : text();
}

QString Money::twoDecimalsText() const
{
    return written(m_paise, 2);
}
