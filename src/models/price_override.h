#pragma once
#include "models/product.h"

#include <QString>

// A sale line's price typed over on the sale entry screen, per unit, into the line's own product.
// Each returns false, changing nothing, when the typed text (or the product's rate) is no number.
namespace price_override {

// By the price including GST: the base price in shortest round-trip form, the taxes with two decimals.
bool onTotalChange(Product& product, const QString& typed);
// By the price before GST: the base price kept as typed, the selling price unrounded.
bool onSubtotalChange(Product& product, const QString& typed);
// The dialog's submit: a subtotal that is not empty wins over the total.
bool apply(Product& product, const QString& subtotal, const QString& total);

} // namespace price_override
