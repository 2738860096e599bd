#include "gst_figures.h"

#include "money.h"

namespace kestrova {

namespace {

// A figure in rupees with two decimals, rounded half away from zero on its exact binary value.
QString withTwoDecimals(double rupees)
{
    const qint64 paise = paiseOf(rupees);
    const qint64 magnitude = paise < 0 ? -paise : paise;
    return QStringLiteral("%1%2.%3")
        .arg(paise < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / kPaisePerRupee)
        .arg(magnitude % kPaisePerRupee, 2, 10, QLatin1Char('0'));
}

struct TaxSide {
    std::optional<QString> cgst, sgst, igst, base;
};

// One unit's price split by `divisor` (rate + 100): base = price × 100 / divisor, tax = price - base.
TaxSide split(double price, double divisor)
{
    const double base = double(paiseOf(price)) / divisor;
    const double tax = price - base;
    return {withTwoDecimals(tax / 2), withTwoDecimals(tax / 2), withTwoDecimals(tax), withTwoDecimals(base)};
}

} // namespace

void deriveGstFigures(ProductFields& fields)
{
    TaxSide sale, purchase;
    if (fields.gstRate) {
        const double divisor = fields.gstRate->toDouble() + 100;
        sale = split(fields.sellingPrice, divisor);
        if (fields.purchasePrice)
            purchase = split(*fields.purchasePrice, divisor);
    }
    fields.saleCGST = sale.cgst;
    fields.saleSGST = sale.sgst;
    fields.saleIGST = sale.igst;
    fields.baseSellingPrice = sale.base;
    fields.purchaseCGST = purchase.cgst;
    fields.purchaseSGST = purchase.sgst;
    fields.purchaseIGST = purchase.igst;
    fields.basePurchasePrice = purchase.base;
}

} // namespace kestrova
