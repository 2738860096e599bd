#pragma once
#include <QString>
#include <optional>

// Numbers written the way every screen, document and body of the system writes them.
namespace conventions {

// Shortest text that reads back as the same double, always with a fractional part: 100.0, 84.75, 0.1.
QString shortestDouble(double value);

// Exactly two decimals, the exact binary value rounded half away from zero: 0.125 -> 0.13, 2.675 -> 2.67.
QString twoDecimals(double value);

// The value of twoDecimals read back: 0.125 -> 0.13, 0.004 -> 0.0.
double roundToTwoDecimals(double value);

// The number a typed or stored figure holds ("18.00", "100", " 1e2 "); nothing for any other text,
// and for infinities and NaN.
std::optional<double> readNumber(const QString& text);

} // namespace conventions
