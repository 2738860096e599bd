/*
 * Converts between doubles and decimal text, using std::to_chars for writing because its output
 * does not depend on the locale. twoDecimals leaves NaN and infinities to shortestDouble, and
 * roundToTwoDecimals reads back the text of twoDecimals, so a rounded number and its printed form
 * agree.
 */
#include "conventions/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace conventions {

QString shortestDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(value);
    // 1e20 is written out in full with ".0" added below, while 1e21 takes an exponent and gives
    // 1e+21.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format).ptr;
    std::string text(buffer.data(), end);
    if (plain && text.find('.') == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

QString twoDecimals(double value)
{
    if (!std::isfinite(value))
        return shortestDouble(value);
    const double magnitude = std::fabs(value);
    // Fixed notation rounds the exact binary value correctly; only an exact tie (a whole number of
    // hundredths and a half, which needs the product to be exact) must go away from zero instead.
    const double hundredths = magnitude * 100;
    // fma returns the rounding error of the product, so 0 means the product is exact. 0.125 gives
    // exactly 12.5, a tie, and goes up to 13; 2.675 is stored slightly low, so it takes the other
    // branch.
    const bool tie = std::fma(magnitude, 100, -hundredths) == 0 && hundredths - std::floor(hundredths) == 0.5;
    std::array<char, 400> buffer{};
    std::string text;
    if (tie) {
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::floor(hundredths) + 1,
                                       std::chars_format::fixed, 0)
                             .ptr;
        std::string digits(buffer.data(), end);
        // Three digits leave one before the point: 13 becomes 013, then 0.13.
        if (digits.size() < 3)
            digits.insert(0, 3 - digits.size(), '0');
        text = digits.substr(0, digits.size() - 2) + '.' + digits.substr(digits.size() - 2);
    } else {
        const auto end
            = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, 2).ptr;
        text.assign(buffer.data(), end);
    }
    // A value such as -0.004 prints as 0.00, without a minus sign.
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(value) && !zero)
        text.insert(text.begin(), '-');
    return QString::fromStdString(text);
}

double roundToTwoDecimals(double value)
{
    return std::isfinite(value) ? twoDecimals(value).toDouble() : value;
}

std::optional<double> readNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace conventions
