/*
 * Splits a tax-inclusive price into base, half tax and whole tax, and writes them into a product's
 * fields as two-decimal texts. The sale and purchase sides start empty and are all copied at the
 * end, so a figure that was not computed clears the old one.
 */
#include "gst_figures.h"

#include "money.h"

namespace kestrova {

namespace {

// A figure in paise as rupees with two decimals.
QString withTwoDecimals(qint64 paise)
{
    const qint64 magnitude = paise < 0 ? -paise : paise;
    // The sign is written apart because whole rupees of -5 paise are 0, which would lose the minus
    // of -0.05.
    return QStringLiteral("%1%2.%3")
        .arg(paise < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / kPaisePerRupee)
        .arg(magnitude % kPaisePerRupee, 2, 10, QLatin1Char('0'));
}

struct TaxSide {
    std::optional<QString> cgst, sgst, igst, base;
};

TaxSide split(double price, double rate)
{
    const UnitTax unit = unitTax(price, rate);
    return {withTwoDecimals(unit.halfPaise), withTwoDecimals(unit.halfPaise), withTwoDecimals(unit.wholePaise),
            withTwoDecimals(unit.basePaise)};
}

} // namespace

// base = price × 100 / (rate + 100), tax = price - base; each rounded half away from zero on its own.
UnitTax unitTax(double price, double rate)
{
    // Paise over (rate + 100) gives rupees. For 100 rupees at 18 percent, base 84.7458 and tax
    // 15.2542 become 8475, 763 and 1525 paise; two halves make 1526, not 1525.
    const double base = double(paiseOf(price)) / (rate + 100);
    const double tax = price - base;
    return {paiseOf(base), paiseOf(tax / 2), paiseOf(tax)};
}

void deriveGstFigures(ProductFields& fields)
{
    TaxSide sale, purchase;
    if (fields.gstRate) {
        const double rate = fields.gstRate->toDouble();
        sale = split(fields.sellingPrice, rate);
        if (fields.purchasePrice)
            purchase = split(*fields.purchasePrice, rate);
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
