/*
 * Writes an invoice as plain text for a chat, builds the link that opens the chat with it, and
 * checks the typed phone number. invoiceMessage sets its columns with tabs and blanks, one
 * itemBlock for each bill line between a fixed head and foot. The three steps share no state: a
 * number accepted by numberOnYes or numberOnEnter and a finished message are what chatLink joins.
 */
#include "documents/invoice_message.h"

#include "conventions/date_text.h"
#include "conventions/number_text.h"
#include "documents/document_texts.h"
#include "models/bill_totals.h"
#include "models/gst_calculation.h"

namespace documents {
namespace {

const QString lf = QStringLiteral("\n");

QString tabs(int count)
{
    return QString(count, QLatin1Char('\t'));
}

QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

// The first `count` characters (whole code points) of `text`, and the rest.
std::pair<QString, QString> splitAt(const QString& text, int count)
{
    // A surrogate pair counts as one character and moves on by two units, so an emoji is never cut
    // in half. "Basmati" with a count of 4 gives "Basm" and "ati".
    qsizetype at = 0;
    for (int taken = 0; taken < count && at < text.size(); ++taken)
        at += text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return {text.left(at), text.mid(at)};
}

QString itemBlock(const OrderItemInput& line)
{
    const Product& product = *line.product;
    // Just four characters of the name stand in the item column, so the tabs after it start from a
    // short text; the rest goes on a line of its own below the figures.
    const auto [column, rest] = splitAt(product.name.value_or(QStringLiteral("null")), 4);
    // The line total is worked out as for a sale, whatever bill the lines come from.
    QString block = lf + tabs(3) + column + tabs(2) + QLatin1Char(' ') + tabs(3) + QString::number(line.quantity)
        + tabs(6) + conventions::shortestDouble(product.sellingPrice) + tabs(7)
        + lineFigures(product, line.quantity, OrderType::sale).itemTotal.decimalText();
    if (!rest.isEmpty())
        block += lf + tabs(3) + rest;
    return block;
}

} // namespace

QString invoiceMessage(const User& seller, const std::optional<QString>& modeOfPayment, const QString& subTotal,
                       const QString& gstTotal, const std::vector<OrderItemInput>& lines, QDate today)
{
    // Both amounts are read before any text is built, so a bad figure throws at once. They are
    // added as Money: "100.10" and "18.02" give 118.12.
    const Money grandTotal
        = amountIn(subTotal, QStringLiteral("subtotal")) + amountIn(gstTotal, QStringLiteral("GST total"));
    const QString doubleRule = QString(24, QLatin1Char('='));
    const QString rule = lf + QString(36, QLatin1Char('-'));
    QString message = lf + doubleRule + lf + QString(23, QLatin1Char(' ')) + QStringLiteral("INVOICE") + lf + doubleRule
        + lf + QStringLiteral("Date: ") + conventions::formatDate(today.startOfDay(), QStringLiteral("dd LLLL yyyy"))
        + lf + QStringLiteral("Customer Name: ") + orNull(seller.businessName) + lf + QStringLiteral("Email: ")
        + orNull(seller.email) + lf + QStringLiteral("Mobile Number: ")
        + (seller.phoneNumber ? QString::number(*seller.phoneNumber) : QStringLiteral("null")) + rule + lf
        + QStringLiteral("     ITEM     QTY     PRICE     TOTAL") + rule;
    for (const OrderItemInput& line : lines)
        message += itemBlock(line);
    message += rule + lf + QStringLiteral("Subtotal: ₹ ") + subTotal + lf + QStringLiteral("GST Charges: ₹ ") + gstTotal
        + lf + QStringLiteral("Discount: ₹ 0.0") + lf + QStringLiteral("Grand Total: ₹ ") + grandTotal.decimalText()
        + rule + lf + QString(14, QLatin1Char(' ')) + QStringLiteral("PAYMENT DETAILS") + rule + lf
        + QStringLiteral("Payment Method: ") + orNull(modeOfPayment) + rule + lf
        + QStringLiteral("Thank you for your business!") + lf;
    return message;
}

QUrl chatLink(const QString& base, const QString& number, const QString& message)
{
    // The message is encoded before it is joined on, so its "&", "#" and line feeds cannot end the
    // query: "a b&c" becomes "a%20b%26c". The base is parsed strictly and not repaired; a
    // malformed one gives an invalid URL.
    return QUrl::fromEncoded(base.toUtf8() + "91" + number.toUtf8() + "?text=" + QUrl::toPercentEncoding(message),
                             QUrl::StrictMode);
}

std::optional<QString> numberOnYes(const QString& typed)
{
    const QString number = typed.trimmed();
    // The length is taken before trimming: ten digits and a blank make eleven characters and are
    // refused here, while numberOnEnter measures the trimmed text.
    if (!gst::isWholeNumberText(number) || typed.size() != 10)
        return std::nullopt;
    return number;
}

std::optional<QString> numberOnEnter(const QString& typed)
{
    const QString number = typed.trimmed();
    if (!gst::isWholeNumberText(number) || number.size() != 10)
        return std::nullopt;
    return number;
}

} // namespace documents
