/*
 * Recomputes a product's selling price, base price and sale taxes from one typed figure, working
 * either down from the total or up from the subtotal. Both ways read the typed text and the rate
 * before they write anything, so a failure leaves the product as it was.
 */
#include "models/price_override.h"

#include "conventions/number_text.h"

#include <optional>

namespace price_override {

namespace {

// The product's GST rate; 0 without GST, nothing when the rate is no number.
std::optional<double> rateOf(const Product& product)
{
    // A rate of 0 makes base and total equal and the taxes zero, whereas an empty result makes the
    // callers refuse the change.
    if (!product.hasGst())
        return 0.0;
    return conventions::readNumber(product.GSTRate);
}

void setTaxes(Product& product, double tax)
{
    product.saleIGST = conventions::twoDecimals(tax);
    product.saleCGST = conventions::twoDecimals(tax / 2);
    product.saleSGST = conventions::twoDecimals(tax / 2);
}

} // namespace

bool onTotalChange(Product& product, const QString& typed)
{
    const std::optional<double> sellingPrice = conventions::readNumber(typed);
    const std::optional<double> rate = rateOf(product);
    if (!sellingPrice || !rate)
        return false;
    // Takes the GST out of an inclusive price: 118 at 18 % gives 11800 / 118 = 100, which leaves
    // 18 of tax, split 9 and 9.
    const double base = (*sellingPrice * 100) / (100 + *rate);
    product.sellingPrice = *sellingPrice;
    product.baseSellingPrice = conventions::shortestDouble(base);
    setTaxes(product, *sellingPrice - base);
    return true;
}

bool onSubtotalChange(Product& product, const QString& typed)
{
    const std::optional<double> base = conventions::readNumber(typed);
    const std::optional<double> rate = rateOf(product);
    if (!base || !rate)
        return false;
    const double tax = (*base * *rate) / 100;
    product.baseSellingPrice = typed;
    setTaxes(product, tax);
    product.sellingPrice = *base + tax;
    return true;
}

bool apply(Product& product, const QString& subtotal, const QString& total)
{
    return subtotal.isEmpty() ? onTotalChange(product, total) : onSubtotalChange(product, subtotal);
}

} // namespace price_override
