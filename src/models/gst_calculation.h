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

// Splits a price including GST at `rate` percent; nothing when rate + 100 is not above 0.
// The halves are rounded on their own, so sgst + cgst may differ from igst by 0.01.
std::optional<UnitTax> splitInclusivePrice(qint64 price, qint64 rate);

} // namespace gst

// Writes the form's GST figures from its rate and prices when `condition` is set and a rate is there:
// the rate, then the selling price, then the purchase price (each when present). Stops at the first
// text that is not a whole number, or at a rate of -100 or below; figures written before it stay.
void calculate(ProductFormInput& form);
