/*
 * Prepares the strings and sizes that invoices and receipts print. Addresses are flattened by
 * valueText, split at commas and stripped of different characters for each kind of document.
 * Figures held as text go through numberIn and amountIn, which throw a DocumentError naming the
 * field, so a bad figure stops the document instead of being printed. detachedCopy gives a
 * document its own order lines, apart from the order they came from.
 */
#include "documents/document_texts.h"

#include "conventions/json_text.h"
#include "conventions/number_text.h"
#include "documents/document_error.h"
#include "models/bill_totals.h"

namespace documents {
namespace {

QStringList addressPieces(const nlohmann::ordered_json& address)
{
    if (address.is_null())
        return {};
    // The split ignores structure: {city: Goa, state: X} gives "{city: Goa" and " state: X}", so
    // the callers strip the braces. A comma inside a value also makes a new piece.
    return valueText(address).split(QLatin1Char(','));
}

QString withoutAny(QString text, const QStringList& parts)
{
    for (const QString& part : parts)
        text.remove(part);
    return text;
}

} // namespace

OrderInput detachedCopy(const OrderInput& bill)
{
    // This copy still shares the line list through its pointer, so the list and its products are
    // made anew below. A missing list becomes an empty one and a missing product a default
    // Product, which lets invoiceLineRow dereference the product.
    OrderInput copy = bill;
    copy.orderItems = std::make_shared<std::vector<OrderItemInput>>();
    if (bill.orderItems)
        for (const OrderItemInput& line : *bill.orderItems)
            copy.orderItems->push_back(
                {line.quantity, std::make_shared<Product>(line.product ? *line.product : Product())});
    return copy;
}

QString valueText(const nlohmann::ordered_json& value)
{
    QStringList parts;
    if (value.is_object()) {
        // Keys and strings get no quotes, and ordered_json keeps the order of insertion, which
        // matters to the address functions because they go by position.
        for (const auto& [key, item] : value.items())
            parts << QString::fromStdString(key) + QStringLiteral(": ") + valueText(item);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.is_array()) {
        for (const auto& item : value)
            parts << valueText(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return conventions::jsonText(value);
}

QStringList invoiceAddressLines(const nlohmann::ordered_json& address)
{
    const QStringList pieces = addressPieces(address);
    const QStringList removed[] = {{QStringLiteral("{")},
                                   {QStringLiteral(" ")},
                                   {QStringLiteral(" ")},
                                   {QStringLiteral("}"), QStringLiteral(" ")}};
    QStringList lines;
    // The limit of 4 matches the entries of `removed`, which pair with the pieces by position: a
    // second piece " city: Goa" becomes "city:Goa". Further pieces are dropped.
    for (qsizetype index = 0; index < std::min<qsizetype>(pieces.size(), 4); ++index)
        lines << withoutAny(pieces[index], removed[index]);
    return lines;
}

QStringList receiptAddressLines(const nlohmann::ordered_json& address)
{
    static const QStringList removed{"{", "}", "[", "]", ",", "locality:", "city:", "state:", "country:"};
    QStringList lines;
    // mid() accepts a shorter list. Labels are matched by exact case, and spaces stay.
    for (const QString& piece : addressPieces(address).mid(0, 4))
        lines << withoutAny(piece, removed);
    return lines;
}

std::optional<QString> gstinLine(const User& seller)
{
    // The text "null" counts as no number, like a missing or empty one.
    if (!seller.gstIN || seller.gstIN->isEmpty() || *seller.gstIN == QLatin1String("null"))
        return std::nullopt;
    return (QStringLiteral("GSTIN ") + *seller.gstIN).toUpper();
}

QString invoiceClockText(const QString& invoiceNumber)
{
    // Day, month and year fill the first eight characters, so 05012024134512 gives 13:45. With
    // eight characters or fewer the result is just ":".
    return invoiceNumber.mid(8, 2) + QLatin1Char(':') + invoiceNumber.mid(10, 2);
}

double numberIn(const QString& text, const QString& what)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber)
        throw DocumentError(QStringLiteral("%1 \"%2\" is not a number").arg(what, text));
    return value;
}

Money amountIn(const QString& text, const QString& what)
{
    const std::optional<Money> amount = Money::fromRupees(numberIn(text, what));
    if (!amount)
        throw DocumentError(QStringLiteral("%1 \"%2\" is beyond any amount").arg(what, text));
    return *amount;
}

InvoiceLineRow invoiceLineRow(const OrderItemInput& line, OrderType kind)
{
    // The product must not be null.
    const Product& product = *line.product;
    const bool sale = kind == OrderType::sale;
    // Without GST the plain price is the rate; with GST it is the base price, parsed from text. A
    // purchase price of 0 keeps the rate at 0 and leaves the base text unread, so that text cannot
    // throw.
    double rate = 0;
    if (!product.hasGst())
        rate = sale ? product.sellingPrice : product.purchasePrice;
    else if (sale)
        rate = numberIn(product.baseSellingPrice, QStringLiteral("baseSellingPrice"));
    else if (product.purchasePrice != 0)
        rate = numberIn(product.basePurchasePrice, QStringLiteral("basePurchasePrice"));
    // Padding before cutting makes the name exactly 30 characters: "Tea" gains 27 spaces, and a
    // name of 40 loses its last 10.
    return {
        .name = (product.name.value_or(QStringLiteral("null")) + QString(30, QLatin1Char(' '))).left(30),
        .quantity = QString::number(line.quantity),
        .ratePerUnit = conventions::shortestDouble(rate),
        .gstPerUnit = product.hasGst() ? std::optional(sale ? product.saleIGST : product.purchaseIGST) : std::nullopt,
        .amount = lineFigures(product, line.quantity, kind).itemTotal.decimalText(),
    };
}

InvoiceTotals invoiceTotals(const QString& subTotal, const QString& gstTotal)
{
    InvoiceTotals totals;
    if (!gstTotal.isEmpty())
        totals.gstTotal = gstTotal;
    // An empty subtotal leaves both it and the net total at their defaults. A given one needs a
    // numeric GST total as well, because amountIn throws on empty text. The sum is taken on Money
    // values, not on the printed texts.
    if (!subTotal.isEmpty()) {
        const Money sub = amountIn(subTotal, QStringLiteral("subtotal"));
        totals.subTotal = sub.twoDecimalsText();
        totals.netTotal = (sub + amountIn(gstTotal, QStringLiteral("GST total"))).twoDecimalsText();
    }
    return totals;
}

ReceiptSizes receiptSizes(RollWidth width)
{
    // Widths other than mm57 get the larger set below.
    if (width == RollWidth::mm57)
        return {.sellerName = 13,
                .address = 9,
                .invoiceRow = 6,
                .clockRow = 7,
                .afterInvoiceTable = 10,
                .itemRow = 9,
                .quantityGap = 2,
                .totals = 9,
                .grandTotal = 10,
                .aroundClosingRule = 10,
                .closingLine = 9,
                .closingBold = true};
    return {.sellerName = 16,
            .address = 10,
            .invoiceRow = 10,
            .clockRow = 10,
            .afterInvoiceTable = 0,
            .itemRow = 10,
            .quantityGap = 0,
            .totals = 11,
            .grandTotal = 12,
            .aroundClosingRule = 30,
            .closingLine = 12,
            .closingBold = false};
}

QString kotCell(const nlohmann::ordered_json& entry, const char* key)
{
    return conventions::jsonText(entry, key);
}

} // namespace documents
