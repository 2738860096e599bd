/*
 * Turns the texts of report cells back into numbers. Both readers try a quick digit loop first and
 * leave longer or less plain texts to Qt's own parsers, whose failure becomes an empty result.
 * Doubles are brought into the whole-number range separately, by truncated.
 */
#include "models/report_numbers.h"

#include <QString> // the definitions of QStringView's number readers

#include <cmath>
#include <limits>

namespace report_numbers {

namespace {

// A text of at most 15 digits after an optional "-": read directly, and exactly as a double reads it.
std::optional<qint64> shortWholeNumber(QStringView cell)
{
    // A lone "-" leaves no digits and gives none, as does a leading "+" or a decimal point; the
    // callers then try the slower parser.
    const bool negative = cell.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? cell.mid(1) : cell;
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar digit : digits) {
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (digit.unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<qint64> wholePart(QStringView cell)
{
    const qsizetype point = cell.indexOf(QLatin1Char('.'));
    // "-3.9" is cut to "-3", while ".5" leaves an empty text and so gives none.
    const QStringView digits = point < 0 ? cell : cell.left(point);
    if (const std::optional<qint64> whole = shortWholeNumber(digits))
        return whole;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    // Casting a double beyond the 64-bit range is undefined, so values from 9.2e18 up, just under
    // that range's end, become the largest whole number, and likewise below zero.
    constexpr double limit = 9.2e18;
    if (whole >= limit)
        return std::numeric_limits<qint64>::max();
    if (whole <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(whole);
}

std::optional<Money> amount(QStringView cell)
{
    if (const std::optional<qint64> whole = shortWholeNumber(cell))
        return Money::ofRupees(*whole);
    bool ok = false;
    const double value = cell.toDouble(&ok);
    return ok ? Money::fromRupees(value) : std::nullopt;
}

} // namespace report_numbers
