/*
 * Pins the exact texts that bill data becomes on invoices, receipts and kitchen tickets. The tests
 * share no state; each passes small inputs to free functions and compares whole strings, so spaces
 * and trailing zeros count. Missing figures come back as absent values, whereas figures that are
 * not numbers throw DocumentError.
 */
#include "documents/document_error.h"
#include "documents/document_texts.h"
#include "support/core/document_bills.h"

#include <gtest/gtest.h>

using namespace documents;
using json = nlohmann::ordered_json;

TEST(DocumentTexts, SellerAddressLinesOfBothDocuments)
{
    // The order of the keys matters, as it becomes the order of the printed lines. The ordered
    // json keeps it, where the plain one would sort city before locality.
    const json record{{"locality", "Andheri"}, {"city", "Mumbai"}, {"state", "Maharashtra"}, {"country", "India"}};
    // An address that is an object is first written as text and then split at its commas like a
    // plain one. The invoice keeps the spaces of its first line and drops those of the later ones,
    // so " Pune 411005" becomes "Pune411005". The receipt keeps the space after the comma and
    // removes the labels locality, city, state and country, but not others such as pin. Both stop
    // after four lines, so "E" is lost, and null gives no lines.
    struct Case {
        json address;
        QStringList invoice;
        QStringList receipt;
    } cases[] = {
        {record,
         {"locality: Andheri", "city:Mumbai", "state:Maharashtra", "country:India"},
         {" Andheri", "  Mumbai", "  Maharashtra", "  India"}},
        {"14 Tilak Road, Shivaji Nagar, Pune 411005",
         {"14 Tilak Road", "ShivajiNagar", "Pune411005"},
         {"14 Tilak Road", " Shivaji Nagar", " Pune 411005"}},
        {json{{"line", json::array({"a", "b"})}, {"pin", 411005}},
         {"line: [a", "b]", "pin:411005}"},
         {"line: a", " b", " pin: 411005"}},
        {nullptr, {}, {}},
        {"A, B, C, D, E", {"A", "B", "C", "D"}, {"A", " B", " C", " D"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(invoiceAddressLines(c.address), c.invoice) << c.address.dump();
        EXPECT_EQ(receiptAddressLines(c.address), c.receipt) << c.address.dump();
    }
    EXPECT_EQ(valueText(record), "{locality: Andheri, city: Mumbai, state: Maharashtra, country: India}");
}

TEST(DocumentTexts, GstinLineOnlyForARealGstin)
{
    User seller;
    // A GSTIN is printed in capitals. The word "null", an empty text and an absent value all leave
    // the line out.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("27abcde1234f1z5"), QStringLiteral("GSTIN 27ABCDE1234F1Z5")},
        {QStringLiteral("null"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [gstin, line] : cases) {
        seller.gstIN = gstin;
        EXPECT_EQ(gstinLine(seller), line) << gstin.value_or("absent").toStdString();
    }
}

TEST(DocumentTexts, ClockOfTheInvoiceNumber)
{
    // The digits are day, month, year, hour, minute and second, so the clock is the four digits
    // after the first eight. Seconds are dropped, not rounded: 23:59:59 stays 23:59.
    EXPECT_EQ(invoiceClockText("05012024134512"), "13:45");
    EXPECT_EQ(invoiceClockText("05012024235959"), "23:59");
}

TEST(DocumentTexts, InvoiceLineRows)
{
    auto purchaseAtZero = billLine("Ghee", 3, 0, "null", "9.00");
    // A purchase price of zero is a real price and gives the rate "0.0". The line's "null" rate
    // does not get in the way here, though it stops a sale in the next test.
    purchaseAtZero.product->purchasePrice = 0;
    // The rate is the price before GST where the line has one, but the amount is quantity times
    // the full price: 2 x 118.0 gives "236.0" beside a rate of "100.0". In plain doubles 3 x 0.1
    // would be slightly more than 0.3.
    struct Case {
        OrderItemInput line;
        OrderType kind;
        QString quantity, rate;
        std::optional<QString> gst;
        QString amount;
    } cases[] = {
        {billLine("Paneer", 2, 118.0, "100", "18.00"), OrderType::sale, "2", "100.0", "18.00", "236.0"},
        {billLine("Lassi", 1, 50.0), OrderType::sale, "1", "50.0", std::nullopt, "50.0"},
        {purchaseAtZero, OrderType::purchase, "3", "0.0", "9.00", "0.0"},
        {billLine("Rice", 4, 59.0, "50", "9.00"), OrderType::purchase, "4", "50.0", "9.00", "236.0"},
        {billLine("Samosa", 3, 10.5), OrderType::sale, "3", "10.5", std::nullopt, "31.5"},
        {billLine("Toffee", 3, 0.1), OrderType::sale, "3", "0.1", std::nullopt, "0.3"}, // three units in paise
    };
    for (const Case& c : cases) {
        const InvoiceLineRow row = invoiceLineRow(c.line, c.kind);
        EXPECT_EQ(row.quantity, c.quantity);
        EXPECT_EQ(row.ratePerUnit, c.rate) << row.name.toStdString();
        EXPECT_EQ(row.gstPerUnit, c.gst);
        EXPECT_EQ(row.amount, c.amount);
    }
    // A name always fills 30 characters: 40 are cut to 30, and the five of "Bread" get 25 spaces.
    EXPECT_EQ(invoiceLineRow(billLine(QString(40, 'x'), 1, 1), OrderType::sale).name, QString(30, 'x'));
    EXPECT_EQ(invoiceLineRow(billLine("Bread", 1, 1), OrderType::sale).name, "Bread" + QString(25, ' '));
}

TEST(DocumentTexts, FiguresThatAreNotNumbersStopTheInvoice)
{
    EXPECT_THROW(invoiceLineRow(billLine("Paneer", 1, 118.0, "abc", "18.00"), OrderType::sale), DocumentError);
    EXPECT_THROW(invoiceLineRow(billLine("Paneer", 1, 118.0, "null", "18.00"), OrderType::sale), DocumentError);
    EXPECT_THROW(invoiceTotals("250.00", "GST"), DocumentError);
    EXPECT_THROW(invoiceTotals("many", "36.00"), DocumentError);
}

TEST(DocumentTexts, InvoiceTotals)
{
    const InvoiceTotals full = invoiceTotals("250.00", "36.00");
    EXPECT_EQ(full.subTotal, "250.00");
    EXPECT_EQ(full.gstTotal, "36.00");
    EXPECT_EQ(full.netTotal, "286.00");
    // The half goes up. 0.125 is exact in binary, so rounding half to even would give "0.12".
    EXPECT_EQ(invoiceTotals("0.125", "0").subTotal, "0.13");
    EXPECT_EQ(invoiceTotals("0.10", "0.20").netTotal, "0.30");
    // With both figures empty there are no totals at all, not "0.00". With one given, that one is
    // kept as written, "7" and not "7.00".
    const InvoiceTotals none = invoiceTotals("", "");
    EXPECT_FALSE(none.subTotal || none.gstTotal || none.netTotal);
    EXPECT_EQ(invoiceTotals("", "7").gstTotal, "7");
}

TEST(DocumentTexts, KitchenTicketCells)
{
    const json entry{{"orderId", "x"}, {"name", "Lassi"}, {"qty", 2}};
    EXPECT_EQ(kotCell(entry, "name"), "Lassi");
    EXPECT_EQ(kotCell(entry, "qty"), "2");
    // A key the entry does not have prints as the word "null" and does not throw.
    EXPECT_EQ(kotCell(json{{"qty", 1}}, "name"), "null");
}
