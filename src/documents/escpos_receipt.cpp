/*
 * Turns a finished bill into the bytes of a thermal receipt. escPosSettingsOf reduces a printer's
 * settings to what a job needs, and escPosReceipt walks the receipt from top to bottom, sending
 * text through wrapped or spread to fit the paper before an EscPosWriter encodes it. The figures
 * arrive as ready texts and are not added up here. Writer modes carry over from one block to the
 * next, so each block switches off what it switched on.
 */
#include "documents/escpos_receipt.h"

#include "conventions/date_text.h"
#include "conventions/number_text.h"
#include "documents/document_texts.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <utility>

namespace escpos_layout {

// Fills each line with as many words as fit and treats a run of blanks as one. `width` must be at
// least 1, or the loop over long words never ends. At width 5, "ab abcdefg" gives "ab", "abcde"
// and "fg".
QStringList wrapped(const QString& text, int width)
{
    QStringList lines;
    QString current;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (word.size() > width) {
            // The line begun so far goes out before the pieces of a long word, or the words would
            // change order.
            if (!current.isEmpty())
                lines << std::exchange(current, QString());
            lines << word.left(width);
            word = word.mid(width);
        }
        if (current.isEmpty())
            current = word;
        else if (current.size() + 1 + word.size() <= width)
            current += QLatin1Char(' ') + word;
        else
            lines << std::exchange(current, word);
    }
    // An empty text still gives one empty line; itemRows relies on that, as quantity and price are
    // printed with the first name line.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    return lines;
}

// "Subtotal" and "120.0" at width 32 get 19 blanks between them (32 - 8 - 5). A `right` longer
// than the width is passed on whole, without padding.
QStringList spread(const QString& left, const QString& right, int width)
{
    // The extra 1 keeps at least one blank between the two texts.
    if (left.size() + 1 + right.size() <= width)
        return {left + QString(width - left.size() - right.size(), QLatin1Char(' ')) + right};
    QStringList lines = wrapped(left, width);
    lines << QString(std::max<qsizetype>(0, width - right.size()), QLatin1Char(' ')) + right;
    return lines;
}

} // namespace escpos_layout

namespace {

using namespace escpos_layout;

void lines(EscPosWriter& writer, const QStringList& texts)
{
    for (const QString& text : texts)
        writer.line(text);
}

// Quantity | name, wrapped | price at the right edge.
void itemRows(EscPosWriter& writer, const OrderInput& bill, int columns)
{
    if (!bill.orderItems)
        return;
    // Both columns are as wide as their longest value on this bill, so the whole bill is measured
    // before a row is written.
    qsizetype quantityWidth = 1, priceWidth = 1;
    for (const OrderItemInput& line : *bill.orderItems) {
        quantityWidth = std::max(quantityWidth, QString::number(line.quantity).size());
        priceWidth = std::max(priceWidth, conventions::shortestDouble(line.product->sellingPrice).size());
    }
    // The 2 is one blank after the quantity and one after the name. With 48 columns, quantity
    // width 2 and price width 6 the name gets 38: 2 + 1 + 38 + 1 + 6 = 48.
    const int nameWidth = std::max(8, int(columns - quantityWidth - priceWidth - 2));
    for (const OrderItemInput& line : *bill.orderItems) {
        const QStringList names = wrapped(line.product->name.value_or(QStringLiteral("null")), nameWidth);
        const QString price = conventions::shortestDouble(line.product->sellingPrice);
        for (qsizetype row = 0; row < names.size(); ++row) {
            // Later lines of a wrapped name keep the quantity column blank, so the name stays
            // aligned under its first line.
            const QString quantity = row == 0 ? QString::number(line.quantity) : QString();
            writer.line(quantity.leftJustified(quantityWidth + 1) + names[row].leftJustified(nameWidth + 1)
                        + (row == 0 ? price.rightJustified(priceWidth) : QString()));
        }
    }
}

QByteArray upiPayment(const QString& upiId, const QString& amount, const QString& invoiceNumber)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pa"), upiId);
    // Grouping commas and currency signs are dropped, so "₹ 1,234.50" goes in as "1234.50".
    query.addQueryItem(QStringLiteral("am"), QString(amount).remove(QRegularExpression(QStringLiteral("[^0-9.]"))));
    query.addQueryItem(QStringLiteral("tn"), invoiceNumber);
    return QByteArrayLiteral("upi://pay?") + query.query(QUrl::FullyEncoded).toUtf8();
}

} // namespace

// An ID of blanks alone is trimmed to empty, which escPosReceipt takes as no QR code.
EscPosReceiptSettings escPosSettingsOf(const PrinterSettings& printer, bool cashSale)
{
    return {.dotWidth = printer.dotWidth(),
            .columns = printer.columns,
            .codePage = printer.codePage,
            .cut = printer.cut,
            .openDrawer = cashSale && printer.openDrawerOnCash,
            .upiId = printer.upiId.trimmed()};
}

QByteArray escPosReceipt(const ReceiptInput& receipt, const EscPosReceiptSettings& settings)
{
    const int columns = settings.columns;
    const QString rule(columns, QLatin1Char('-'));
    const User& seller = receipt.seller;
    EscPosWriter writer(settings.dotWidth, settings.codePage);
    writer.initialise().align(EscPosAlignment::centre).bold(true).doubleSize(true);
    // The name is wrapped to half the columns because double-size characters are twice as wide. A
    // missing name leaves one empty line.
    lines(writer, wrapped(seller.businessName.value_or(QString()), columns / 2));
    writer.doubleSize(false).bold(false);
    if (const auto gstin = documents::gstinLine(seller))
        lines(writer, wrapped(*gstin, columns));
    for (const QString& address : documents::receiptAddressLines(seller.address))
        lines(writer, wrapped(address, columns));
    if (seller.phoneNumber)
        writer.line(QString::number(*seller.phoneNumber));
    writer.feed(1).align(EscPosAlignment::left);
    lines(writer, spread(QStringLiteral("Invoice ") + receipt.invoiceNumber,
                         conventions::formatDate(receipt.time, QStringLiteral("dd/MM/yy")), columns));
    // The empty left text pushes the clock time to the right edge, under the date.
    lines(writer, spread(QString(), documents::invoiceClockText(receipt.invoiceNumber), columns));
    writer.line(rule);
    itemRows(writer, receipt.bill, columns);
    writer.line(rule);
    lines(writer, spread(QStringLiteral("Subtotal"), receipt.subTotal, columns));
    lines(writer, spread(QStringLiteral("GST"), receipt.gstTotal, columns));
    writer.line(rule).bold(true);
    lines(writer, spread(QStringLiteral("Grand Total"), receipt.grandTotal, columns));
    writer.bold(false).line(rule).align(EscPosAlignment::centre);
    lines(writer, wrapped(QStringLiteral("Thank You and see you again."), columns));
    if (!settings.upiId.isEmpty())
        writer.qrCode(upiPayment(settings.upiId, receipt.grandTotal, receipt.invoiceNumber));
    // The feed, cut and drawer pulse come last, after all printed content.
    writer.feed(3);
    if (settings.cut)
        writer.cut();
    if (settings.openDrawer)
        writer.drawerPulse();
    return writer.bytes();
}
