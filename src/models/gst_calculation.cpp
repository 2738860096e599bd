/*
 * Works out the GST contained in a price that already includes it. calculate turns the form's rate
 * into a divisor once, then writeSide runs the selling and the purchase price through
 * parseWholeNumber and splitInclusivePrice. Failure travels back as an empty optional or false,
 * and nothing here throws.
 */
#include "models/gst_calculation.h"

#include "conventions/number_text.h"
#include "models/input/product_form_input.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace gst {

bool isWholeNumberText(const QString& text)
{
    // The pattern must match the whole text, so blanks that toLongLong would skip are turned down
    // here.
    static const QRegularExpression wholeNumber(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    return wholeNumber.match(text).hasMatch();
}

std::optional<qint64> parseWholeNumber(const QString& text)
{
    if (!isWholeNumberText(text))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Room for the price in paise (× 100) and for rate + 100.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 100;
    if (!ok || value > limit || value < -limit)
        return std::nullopt;
    return value;
}

std::optional<double> rateDivisor(const QString& rateText)
{
    if (isWholeNumberText(rateText)) {
        const auto whole = parseWholeNumber(rateText);
        // A whole rate beyond the limit gives nothing; it does not fall through to the decimal
        // reading.
        return whole ? std::optional<double>(double(*whole + 100)) : std::nullopt;
    }
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?(?:[0-9]+\\.[0-9]*|\\.[0-9]+)")));
    if (!decimal.match(rateText).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double rate = rateText.toDouble(&ok);
    if (!ok || !std::isfinite(rate + 100))
        return std::nullopt;
    return rate + 100;
}

std::optional<UnitTax> splitInclusivePrice(qint64 price, double divisor)
{
    // Written as a negated comparison so that a NaN divisor is turned down as well.
    if (!(divisor > 0))
        return std::nullopt;
    // Price 118 at 18 %: 11800 / 118 gives a base of 100, the tax is 18 and each half 9.
    const double base = double(price * 100) / divisor;
    const double tax = double(price) - base;
    return UnitTax{
        .sgst = conventions::twoDecimals(tax / 2),
        .cgst = conventions::twoDecimals(tax / 2),
        .igst = conventions::twoDecimals(tax),
        .basePrice = conventions::twoDecimals(base),
    };
}

} // namespace gst

namespace {

// Writes one side's figures; false when its price is not a whole number.
bool writeSide(const std::optional<QString>& price, double divisor, std::optional<QString>& sgst,
               std::optional<QString>& cgst, std::optional<QString>& igst, std::optional<QString>& basePrice)
{
    // A missing price counts as success, so a form without a selling price still gets its purchase
    // figures.
    if (!price)
        return true;
    const auto whole = gst::parseWholeNumber(*price);
    if (!whole)
        return false;
    const auto tax = gst::splitInclusivePrice(*whole, divisor);
    if (!tax)
        return false;
    // Figures are assigned only after both checks pass, so a side that fails keeps what it held
    // before.
    sgst = tax->sgst;
    cgst = tax->cgst;
    igst = tax->igst;
    basePrice = tax->basePrice;
    return true;
}

} // namespace

void calculate(ProductFormInput& form)
{
    if (!form.condition || !form.GSTRate)
        return;
    const auto divisor = gst::rateDivisor(*form.GSTRate);
    if (!divisor)
        return;
    if (!writeSide(form.sellingPrice, *divisor, form.saleSGST, form.saleCGST, form.saleIGST, form.baseSellingPrice))
        return;
    writeSide(form.purchasePrice, *divisor, form.purchaseSGST, form.purchaseCGST, form.purchaseIGST,
              form.basePurchasePrice);
}
