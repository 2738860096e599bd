/*
 * Builds a till receipt from top to bottom in one flow: seller, invoice line, items, totals and
 * closing words, in the font sizes that belong to the roll width. The tables measure their texts
 * first and then place cells by absolute positions, shrinking columns when the roll is narrow. The
 * public methods gather their arguments into a ReceiptInput, and generateReceipt gives the lambda
 * its own copy to render from.
 */
#include "documents/pdf_ui.h"

#include "conventions/date_text.h"
#include "conventions/number_text.h"
#include "documents/document_fonts.h"
#include "documents/document_texts.h"

namespace {

using namespace documents;

constexpr double rollMargin = 14.17;

// Width of the longest text on one line, or 0 for an empty list, so a bill without items still
// yields valid column widths.
double widest(const QStringList& texts, const QFont& font)
{
    double width = 0;
    for (const QString& text : texts)
        width = std::max(width, textWidth(text, font));
    return width;
}

// "Invoice " | number | 40 points | date, and the invoice's hour and minute under the date.
void invoiceTable(DocumentFlow& flow, const ReceiptInput& receipt, const ReceiptSizes& sizes)
{
    const QFont font = documentFont(sizes.invoiceRow);
    const QFont clockFont = documentFont(sizes.clockRow);
    const QString label = QStringLiteral("Invoice ");
    const QString date = conventions::formatDate(receipt.time, QStringLiteral("dd/MM/yy"));
    const QString clock = invoiceClockText(receipt.invoiceNumber);
    const double labelWidth = textWidth(label, font);
    // Date and clock share one column, so it must fit the wider of the two in their different
    // fonts.
    const double dateWidth = std::max(textWidth(date, font), textWidth(clock, clockFont));
    const double room = flow.contentWidth() - labelWidth - dateWidth;
    // The number gives way before the date does, and 4 points always stay free for the gap. In 198
    // points with a label of 30 and a date of 40, room is 128: a number 50 wide leaves the full
    // gap of 40 and the row starts at 19, while one 126 wide is cut to 124 with a gap of 4.
    const double numberWidth = std::min(textWidth(receipt.invoiceNumber, font), room - 4);
    const double gap = std::clamp(room - numberWidth, 4.0, 40.0); // narrows only when the roll is too narrow
    const double left = (flow.contentWidth() - labelWidth - numberWidth - gap - dateWidth) / 2;
    const double dateX = left + labelWidth + numberWidth + gap;
    flow.row({{.x = left, .width = labelWidth, .text = label, .font = font},
              {.x = left + labelWidth, .width = numberWidth, .text = receipt.invoiceNumber, .font = font},
              {.x = dateX, .width = dateWidth, .text = date, .font = font}});
    flow.row({{.x = dateX, .width = dateWidth, .text = clock, .font = clockFont}});
    flow.space(sizes.afterInvoiceTable);
}

// Quantity | name (wrapping in at most 80 points) | 30 points | selling price, one row a line.
void itemTable(DocumentFlow& flow, const OrderInput& bill, const ReceiptSizes& sizes)
{
    // The three lists are filled together, one entry per line, so an index means the same item in
    // each.
    const QFont font = documentFont(sizes.itemRow);
    QStringList quantities, names, prices;
    if (bill.orderItems)
        for (const OrderItemInput& line : *bill.orderItems) {
            quantities << QString::number(line.quantity);
            names << line.product->name.value_or(QStringLiteral("null"));
            prices << conventions::shortestDouble(line.product->sellingPrice);
        }
    // The spacing after the quantity is part of its column, so the name starts right at the
    // column's end.
    const double quantityWidth = widest(quantities, font) + 4 + sizes.quantityGap;
    const double priceWidth = widest(prices, font);
    // Names take the smallest of 80 points, their own width and the room left, but at least 20. In
    // 198 points with quantities 20 and prices 30 wide, the room is 118, so a name 100 wide wraps
    // at 80 and the table starts at 19.
    const double nameWidth
        = std::max(20.0, std::min({80.0, widest(names, font), flow.contentWidth() - quantityWidth - 30 - priceWidth}));
    // The minimum name width can make the table wider than the content; it then starts at the left
    // edge instead of at a negative position.
    const double left = std::max(0.0, (flow.contentWidth() - quantityWidth - nameWidth - 30 - priceWidth) / 2);
    for (qsizetype index = 0; index < names.size(); ++index)
        flow.row(
            {{.x = left, .width = quantityWidth, .text = quantities[index], .font = font},
             {.x = left + quantityWidth, .width = nameWidth, .text = names[index], .font = font},
             {.x = left + quantityWidth + nameWidth + 30, .width = priceWidth, .text = prices[index], .font = font}});
}

// An empty cell, the label from a third of the way across, and the value at the right edge; the label
// moves left when the two would not fit.
void totalRow(DocumentFlow& flow, const QString& label, const QString& value, const QFont& font)
{
    const double width = flow.contentWidth();
    const double valueWidth = std::min(textWidth(value, font), width / 2);
    // The 8 points keep label and value apart. In 180 points with a value 40 wide, a label of 50
    // starts at 60, a third across; a label of 90 would collide there and starts at 42.
    const double labelX = std::max(0.0, std::min(width / 3, width - valueWidth - textWidth(label, font) - 8));
    flow.row(
        {{.x = labelX, .width = width - labelX - valueWidth, .text = label, .font = font},
         {.x = width - valueWidth, .width = valueWidth, .text = value, .font = font, .alignment = Qt::AlignRight}});
}

QFuture<DocumentResult> generateReceipt(ReceiptInput receipt)
{
    return makeDocument(QStringLiteral("Invoice.pdf"), [receipt] { return receiptPdf(receipt); });
}

} // namespace

// Millimetres to points at 72 to the inch: 57 mm is 161.57 and 80 mm is 226.77.
double rollWidthPoints(RollWidth width)
{
    return width == RollWidth::mm57 ? 161.57 : 226.77;
}

// The calls run in print order, each adding below the one before, and rendering comes last because
// the page is as long as its content.
QByteArray receiptPdf(const ReceiptInput& receipt)
{
    const ReceiptSizes sizes = receiptSizes(receipt.width);
    const User& seller = receipt.seller;
    DocumentFlow flow(rollWidthPoints(receipt.width), rollMargin);
    flow.centred(seller.businessName.value_or(QString()), documentFont(sizes.sellerName, true));
    // Without a GSTIN line nothing is added, not even an empty row; the phone number below works
    // the same way.
    if (const auto gstin = gstinLine(seller))
        flow.centred(*gstin, documentFont(9));
    for (const QString& line : receiptAddressLines(seller.address))
        flow.centred(line, documentFont(sizes.address));
    if (seller.phoneNumber)
        flow.centred(QString::number(*seller.phoneNumber), documentFont(sizes.address));
    flow.space(20);
    invoiceTable(flow, receipt, sizes);
    itemTable(flow, receipt.bill, sizes);
    flow.rule(Qt::black, 16);
    totalRow(flow, QStringLiteral("Subtotal"), receipt.subTotal, documentFont(sizes.totals));
    totalRow(flow, QStringLiteral("GST"), receipt.gstTotal, documentFont(sizes.totals));
    flow.rule(QColor(0x80, 0x80, 0x80), 16);
    totalRow(flow, QStringLiteral("Grand Total"), receipt.grandTotal, documentFont(sizes.grandTotal, true));
    flow.space(sizes.aroundClosingRule);
    flow.rule(Qt::black, 16);
    flow.space(sizes.aroundClosingRule);
    flow.centred(QStringLiteral("Thank You and see you again."), documentFont(sizes.closingLine, sizes.closingBold));
    return renderPdf(flow);
}

QFuture<DocumentResult> PdfUI::generate80mmPdf(const QDateTime& time, const QString& gstTotal,
                                               const QString& invoiceNumber, const OrderInput& bill,
                                               const QString& subTotal, const QString& grandTotal, const User& seller)
{
    // The values must follow the field order of ReceiptInput. Several neighbours are QStrings, so
    // swapping GST total and invoice number would compile and print wrongly. The bill is passed
    // through detachedCopy here, before the background work starts.
    return generateReceipt(
        {time, gstTotal, invoiceNumber, detachedCopy(bill), subTotal, grandTotal, seller, RollWidth::mm80});
}

QFuture<DocumentResult> PdfUI::generate57mmPdf(const QDateTime& time, const QString& gstTotal,
                                               const QString& invoiceNumber, const OrderInput& bill,
                                               const QString& subTotal, const QString& grandTotal, const User& seller)
{
    return generateReceipt(
        {time, gstTotal, invoiceNumber, detachedCopy(bill), subTotal, grandTotal, seller, RollWidth::mm57});
}
