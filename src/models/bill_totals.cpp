#include "models/bill_totals.h"

#include "conventions/number_text.h"

using conventions::roundToTwoDecimals;

namespace {

double unitPrice(const Product& product, OrderType kind)
{
    return kind == OrderType::sale ? product.sellingPrice : product.purchasePrice;
}

bool hasTax(const Product& product, OrderType kind)
{
    return product.hasGst() && (kind == OrderType::sale || product.purchasePrice != 0);
}

} // namespace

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
    for (const OrderItemInput& line : lines) {
        if (!line.product)
            continue;
        const Product& product = *line.product;
        totals.totalbasePrice += unitBasePrice(product, kind) * line.quantity;
        totals.totalgstPrice = roundToTwoDecimals(totals.totalgstPrice + unitTax(product, kind) * line.quantity);
        totals.totalPrice += line.quantity * unitPrice(product, kind);
    }
    return totals;
}

QString BillTotals::subTotalText() const
{
    return conventions::twoDecimals(totalbasePrice);
}

QString BillTotals::taxGstText() const
{
    return conventions::twoDecimals(totalgstPrice);
}

QString BillTotals::grandTotalText() const
{
    return conventions::shortestDouble(totalPrice);
}

LineFigures lineFigures(const Product& product, int quantity, OrderType kind)
{
    const double price = unitPrice(product, kind);
    if (!hasTax(product, kind))
        return {.itemSubtotal = roundToTwoDecimals(price * quantity), .gst = 0, .itemTotal = price * quantity};
    return {.itemSubtotal = roundToTwoDecimals(unitBasePrice(product, kind) * quantity),
            .gst = roundToTwoDecimals(unitTax(product, kind) * quantity),
            .itemTotal = price * quantity};
}
