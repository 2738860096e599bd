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
    // A double has at most 1074 binary fraction digits, so 1100 decimals print its exact value.
    static thread_local std::array<char, 1500> buffer;
    const auto end
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed, 1100)
              .ptr;
    std::string exact(buffer.data(), end);
    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, 2);
    if (exact[point + 3] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    std::string text = digits.substr(0, digits.size() - 2) + '.' + digits.substr(digits.size() - 2);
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
