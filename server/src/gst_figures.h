#pragma once
// The GST figures of a product whose prices include GST, by the editor's formula: a product
// brought in by an import reads the same as one typed in the editor.
#include "store.h"

namespace kestrova {

// Sets the sale figures from the selling price and the purchase figures from the purchase price
// (when there is one) at the product's GST rate; without a rate, clears every figure. Each
// figure has two decimals; CGST and SGST are half the tax each, rounded on their own.
void deriveGstFigures(ProductFields& fields);

// One unit's figures in paise at a price that includes GST at `rate` percent: the price before
// tax, half the tax (CGST or SGST) and the whole tax (IGST).
struct UnitTax {
    qint64 basePaise = 0, halfPaise = 0, wholePaise = 0;
};
UnitTax unitTax(double price, double rate);

} // namespace kestrova
