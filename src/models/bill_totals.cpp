/*
 * Works out a bill's totals and the figures of a single line, with the order kind choosing between
 * selling and purchase values. Base prices and taxes are read from the product's texts, multiplied
 * as doubles and turned into Money.
 */
#include "models/bill_totals.h"

#include "conventions/number_text.h"

namespace {

double unitPrice(const Product& product, OrderType kind)
{
    return kind == OrderType::sale ? product.sellingPrice : product.purchasePrice;
}

// A purchase at price 0 counts as untaxed even when the product has GST.
bool hasTax(const Product& product, OrderType kind)
{
    return product.hasGst() && (kind == OrderType::sale || product.purchasePrice != 0);
}

// A figure of the bill in paise; one beyond any amount counts nothing.
Money paiseOf(double rupees)
{
    return Money::fromRupees(rupees).value_or(Money());
}

} // namespace

// A base price that cannot be read as a number falls back to the full unit price.
double unitBasePrice(const Product& product, OrderType kind)
{
    const QString& base = kind == OrderType::sale ? product.baseSellingPrice : product.basePurchasePrice;
    return conventions::readNumber(base).value_or(unitPrice(product, kind));
}

double unitTax(const Product& product, OrderType kind)
{
    const QString& igst = kind == OrderType::sale ? product.saleIGST : product.purchaseIGST;
    return conventions::readNumber(igst).value_or(0);
}

BillTotals billTotals(const std::vector<OrderItemInput>& lines, OrderType kind)
{
    BillTotals totals;
    double baseSum = 0;
    for (const OrderItemInput& line : lines) {
        if (!line.product)
            continue;
        const Product& product = *line.product;
        baseSum += unitBasePrice(product, kind) * line.quantity;
        // Tax is brought to paise after each line, the base sum only once after the loop; moving
        // either step can change the last paisa.
        totals.totalgstPrice = paiseOf(totals.totalgstPrice.paise() / 100.0 + unitTax(product, kind) * line.quantity);
        totals.totalPrice += paiseOf(unitPrice(product, kind)) * line.quantity;
    }
    totals.totalbasePrice = paiseOf(baseSum);
    return totals;
}

QString BillTotals::subTotalText() const
{
    return totalbasePrice.twoDecimalsText();
}

QString BillTotals::taxGstText() const
{
    return totalgstPrice.twoDecimalsText();
}

QString BillTotals::grandTotalText() const
{
    return totalPrice.decimalText();
}

LineFigures lineFigures(const Product& product, int quantity, OrderType kind)
{
    const Money total = paiseOf(unitPrice(product, kind)) * quantity;
    // An untaxed line shows its total as subtotal too: 3 at 50 give 150, 0 and 150.
    if (!hasTax(product, kind))
        return {.itemSubtotal = total, .gst = Money(), .itemTotal = total};
    return {.itemSubtotal = paiseOf(unitBasePrice(product, kind) * quantity),
            .gst = paiseOf(unitTax(product, kind) * quantity),
            .itemTotal = total};
}
