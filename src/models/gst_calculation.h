#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

struct ProductFormInput;

namespace gst {

// True for a whole number as typed: an optional sign and decimal digits, nothing else.
bool isWholeNumberText(const QString& text);

// The value of a whole-number text; nothing for any other text, and for numbers beyond a hundredth
// of the 64-bit range.
std::optional<qint64> parseWholeNumber(const QString& text);

// The GST figures of one unit whose price includes GST, each with two decimals.
struct UnitTax {
    QString sgst;
    QString cgst;
    QString igst;
    QString basePrice;
};

// rate + 100, the divisor of the formula, for a rate typed as a whole number (18) or a decimal one
// (0.25, 1.5), each with an optional sign; nothing for any other text. A whole rate adds as a whole
// number, so its figures are exactly those of whole-number arithmetic.
std::optional<double> rateDivisor(const QString& rateText);

// Splits a price including GST by `divisor` (rate + 100); nothing when the divisor is not above 0.
// The halves are rounded on their own, so sgst + cgst may differ from igst by 0.01.
std::optional<UnitTax> splitInclusivePrice(qint64 price, double divisor);

} // namespace gst

// Writes the form's GST figures from its rate and prices when `condition` is set and a rate is there:
// the rate, then the selling price, then the purchase price (each when present). Stops at a rate that
// is not a number or is -100 or below, and at the first price that is not a whole number; figures
// written before it stay.
void calculate(ProductFormInput& form);
