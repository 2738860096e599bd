/*
 * Compares the invoice chat message character by character with text put together from a fixed
 * head, item blocks and a tail, then checks the link that carries it and the phone numbers
 * accepted for it. The helper message() fixes the shop, date and totals, so a test varies only the
 * lines and the payment method. Spaces, tabs and line breaks are part of what is expected.
 */
#include "documents/document_error.h"
#include "documents/invoice_message.h"
#include "support/core/document_bills.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace documents;

namespace {

// The date must agree with the one message() passes, and the customer lines with what sellerShop()
// holds. It ends without a line break because each item block, and the tail, starts with its own.
const QString head
    = QStringLiteral("\n========================\n                       INVOICE\n========================\n"
                     "Date: 05 January 2024\nCustomer Name: Sharma Store\nEmail: owner@shop.in\n"
                     "Mobile Number: 9876543210\n------------------------------------\n"
                     "     ITEM     QTY     PRICE     TOTAL\n------------------------------------");

// Subtotal and GST repeat the 250.00 and 36.00 that message() passes; their sum is the 286.0 the
// callers give as grand total.
QString tail(const QString& grandTotal, const QString& payment)
{
    return QStringLiteral("\n------------------------------------\nSubtotal: ₹ 250.00\nGST Charges: ₹ 36.00\n"
                          "Discount: ₹ 0.0\nGrand Total: ₹ ")
        + grandTotal
        + QStringLiteral("\n------------------------------------\n              PAYMENT DETAILS\n"
                         "------------------------------------\nPayment Method: ")
        + payment + QStringLiteral("\n------------------------------------\nThank you for your business!\n");
}

QString message(const std::vector<OrderItemInput>& lines,
                const std::optional<QString>& payment = QStringLiteral("Cash"))
{
    return invoiceMessage(sellerShop(), payment, "250.00", "36.00", lines, QDate(2024, 1, 5));
}

} // namespace

TEST(InvoiceMessage, WholeMessageByteForByte)
{
    // Chicken Biryani is cut after four characters: "Chic" stays in the row with the amounts and
    // "ken Biryani" goes on a line of its own below. The lines add up to 138.0, yet the grand
    // total stays 286.0, since it comes from the totals passed in.
    const QString items
        = QStringLiteral("\n\t\t\tTea\t\t \t\t\t2\t\t\t\t\t\t10.0\t\t\t\t\t\t\t20.0"
                         "\n\t\t\tChic\t\t \t\t\t1\t\t\t\t\t\t118.0\t\t\t\t\t\t\t118.0\n\t\t\tken Biryani");
    EXPECT_EQ(message({billLine("Tea", 2, 10.0), billLine("Chicken Biryani", 1, 118.0)}),
              head + items + tail("286.0", "Cash"));
    // With no lines the tail follows the head directly, and a missing payment method is printed as
    // the word null.
    EXPECT_EQ(message({}, std::nullopt), head + tail("286.0", "null"));
}

TEST(InvoiceMessage, ItemColumnHoldsAtMostFourCharacters)
{
    // Exactly four characters give no second line. The cups show that whole characters are
    // counted: each takes two UTF-16 units, so cutting after four QChars would leave only two
    // cups.
    const std::pair<QString, QString> cases[] = {
        {"Milk", "\n\t\t\tMilk\t\t \t\t\t1\t\t\t\t\t\t5.0\t\t\t\t\t\t\t5.0"},
        {"Bread", "\n\t\t\tBrea\t\t \t\t\t1\t\t\t\t\t\t5.0\t\t\t\t\t\t\t5.0\n\t\t\td"},
        {"A&B #1 100%", "\n\t\t\tA&B \t\t \t\t\t1\t\t\t\t\t\t5.0\t\t\t\t\t\t\t5.0\n\t\t\t#1 100%"},
        {"🍵🍵🍵🍵🍵", "\n\t\t\t🍵🍵🍵🍵\t\t \t\t\t1\t\t\t\t\t\t5.0\t\t\t\t\t\t\t5.0\n\t\t\t🍵"},
    };
    for (const auto& [name, block] : cases)
        EXPECT_EQ(message({billLine(name, 1, 5.0)}), head + block + tail("286.0", "Cash")) << name.toStdString();
}

TEST(InvoiceMessage, AmountsAreExactToThePaisa)
{
    // Added as doubles, 0.10 and 0.20 give 0.30000000000000004, which must not reach the message.
    const QString text
        = invoiceMessage(sellerShop(), "Cash", "0.10", "0.20", {billLine("Tofu", 3, 10.5)}, QDate(2024, 1, 5));
    EXPECT_TRUE(text.contains("\t\t\t\t\t\t10.5\t\t\t\t\t\t\t31.5\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Grand Total: ₹ 0.3\n")) << text.toStdString();
}

TEST(InvoiceMessage, TotalsThatAreNotNumbersSendNothing)
{
    EXPECT_THROW(invoiceMessage(sellerShop(), "Cash", "", "36.00", {}, QDate(2024, 1, 5)), DocumentError);
    EXPECT_THROW(invoiceMessage(sellerShop(), "Cash", "250.00", "n/a", {}, QDate(2024, 1, 5)), DocumentError);
}

TEST(InvoiceMessage, LinkCarriesTheNumberAndTheWholeMessage)
{
    // The name holds characters with a meaning of their own in a URL, and 200 more letters to show
    // that a long text is not cut.
    const QString text = message({billLine("A&B #1 100% 🍵" + QString(200, 'x'), 2, 10.0)});
    const QUrl link = chatLink("https://wa.me/", "9876543210", text);
    EXPECT_TRUE(link.isValid());
    EXPECT_EQ(link.path(), "/919876543210");
    EXPECT_TRUE(link.toEncoded().startsWith("https://wa.me/919876543210?text=%0A%3D%3D"));
    // A bare & would end the text parameter and a bare # would start the fragment, losing the rest
    // of the message.
    EXPECT_FALSE(link.query(QUrl::FullyEncoded).contains('&'));
    EXPECT_FALSE(link.query(QUrl::FullyEncoded).contains('#'));
    EXPECT_EQ(QUrlQuery(link).queryItemValue("text", QUrl::FullyDecoded), text);
}

TEST(InvoiceMessage, NumberRulesOfYesAndEnter)
{
    // Yes takes the text as typed, while Enter drops the space in front first. Both want ten
    // characters, and a leading plus counts as one of them, so "+987654321" passes with nine
    // digits. An inner space or letters are refused by both.
    struct Case {
        QString typed;
        std::optional<QString> onYes, onEnter;
    } cases[] = {
        {"9876543210", "9876543210", "9876543210"},
        {" 9876543210", std::nullopt, "9876543210"},
        {"+987654321", "+987654321", "+987654321"},
        {"987654321", std::nullopt, std::nullopt},
        {"98765 43210", std::nullopt, std::nullopt},
        {"98765abcde", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"98765432100", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberOnYes(c.typed), c.onYes) << c.typed.toStdString();
        EXPECT_EQ(numberOnEnter(c.typed), c.onEnter) << c.typed.toStdString();
    }
}
