#pragma once
#include <QString>

// Numbers written the way every screen, document and body of the system writes them.
namespace conventions {

// Shortest text that reads back as the same double, always with a fractional part: 100.0, 84.75, 0.1.
QString shortestDouble(double value);

// Exactly two decimals, the exact binary value rounded half away from zero: 0.125 -> 0.13, 2.675 -> 2.67.
QString twoDecimals(double value);

// Whether the text, spaces trimmed, is a whole number in digits with an optional sign ("12", "-5", " +7 ").
bool isWholeNumberText(const QString& text);

} // namespace conventions
