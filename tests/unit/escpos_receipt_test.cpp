// The receipt a receipt printer prints: the thermal receipt's texts laid out in characters.
#include "documents/escpos_kitchen_ticket.h"
#include "documents/escpos_receipt.h"
#include "support/core/document_bills.h"
#include "support/core/escpos_reader.h"

#include <gtest/gtest.h>

namespace {

// The three items take different ways through the layout: a name that fits, one that must wrap,
// and one the code page cannot show. The totals are given as texts and not added up from the
// items, which come to 2 x 20 + 246 + 20 = 306, so the tests look for "286.0" as passed in.
ReceiptInput workedReceipt()
{
    return {.time = QDateTime(QDate(2024, 1, 5), QTime(13, 45, 12)),
            .gstTotal = "36.00",
            .invoiceNumber = "202401051345001",
            .bill = *billOf({billLine("Masala Tea", 2, 20),
                             billLine("Basmati Rice Premium Long Grain Extra Aged Five Kilogram Bag", 1, 246, "208.47",
                                      "37.53"),
                             billLine("चाय", 1, 20)}),
            .subTotal = "250.00",
            .grandTotal = "286.0",
            .seller = sellerShop()};
}

// Drawn lines and blank ones have no text and are left out, so an index into this list is not an
// index into job.lines.
QStringList textsOf(const EscPosJob& job)
{
    QStringList texts;
    for (const EscPosLine& line : job.lines)
        if (!line.text.isEmpty())
            texts << line.text;
    return texts;
}

} // namespace

TEST(EscPosReceipt, TheThermalReceiptsTextsInCharactersOnBothRolls)
{
    // The last pair puts 42 columns on the 576 dots that otherwise hold 48, so the layout has to
    // follow the given columns and not work them out from the width.
    for (const auto& [dots, columns] : {std::pair(384, 32), std::pair(576, 48), std::pair(576, 42)}) {
        const EscPosJob job = readEscPos(escPosReceipt(workedReceipt(), {.dotWidth = dots, .columns = columns}));
        ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
        const QStringList texts = textsOf(job);
        const QString all = texts.join('\n');
        // A double-size character takes two columns, so a roll of 32 has room for 16 of them.
        for (const EscPosLine& line : job.lines)
            EXPECT_LE(line.text.size(), line.doubleSize ? columns / 2 : columns) << line.text.toStdString();
        EXPECT_TRUE(job.lines.front().doubleSize && job.lines.front().bold);
        EXPECT_EQ(job.lines.front().alignment, EscPosAlignment::centre);
        for (const char* shown : {"Sharma Store", "GSTIN 27ABCDE1234F1Z5", "Andheri", "9876543210",
                                  "Invoice 202401051345001", "05/01/24", "13:45", "Masala Tea", "Subtotal",
                                  "250.00", "GST", "36.00", "Grand Total", "286.0", "Thank You and see you again."})
            EXPECT_TRUE(all.contains(QString::fromUtf8(shown))) << shown << " on " << columns;
        // The long name wraps between words, never cut: each word whole, in order.
        const QString flowing = texts.join(' ').simplified();
        // Each search starts where the word before was found, which is what proves the order.
        qsizetype from = 0;
        for (const QString& word : QString("Basmati Rice Premium Long Grain Extra Aged Five Kilogram Bag").split(' ')) {
            // The spaces on both sides make it a whole word, and simplified() has already turned
            // line breaks and padding into single spaces.
            const qsizetype at = flowing.indexOf(' ' + word + ' ', from);
            EXPECT_GE(at, 0) << word.toStdString() << " on " << columns;
            // A word that is not found gives -1. Keeping the larger value lets the next search go
            // on from the last good place, as Qt counts a negative start from the end.
            from = std::max(from, at);
        }
        EXPECT_EQ(std::count_if(job.lines.begin(), job.lines.end(), [](const EscPosLine& line) { return !line.raster.isEmpty(); }),
                  1)
            << "the Hindi name is drawn";
        // The settings here name only width and columns, so these three checks pin the defaults:
        // one cut, no drawer pulse and no QR code.
        EXPECT_EQ(job.cuts, 1);
        EXPECT_EQ(job.drawerPulses, 0);
        EXPECT_TRUE(job.qrPayloads.empty());
    }
}

TEST(EscPosReceipt, ACashSaleOpensTheDrawerAndAUpiIdAddsTheQrCode)
{
    const EscPosJob job = readEscPos(escPosReceipt(
        workedReceipt(), {.dotWidth = 384, .columns = 32, .cut = false, .openDrawer = true, .upiId = "sharma@okbank"}));
    ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
    EXPECT_EQ(job.cuts, 0);
    EXPECT_EQ(job.drawerPulses, 1);
    ASSERT_EQ(job.qrPayloads.size(), 1u);
    // The payload joins the UPI id, the grand total exactly as the receipt's text has it, and the
    // invoice number as the note.
    EXPECT_EQ(job.qrPayloads[0], "upi://pay?pa=sharma@okbank&am=286.0&tn=202401051345001");
}

TEST(EscPosLayout, WordsWrapWithinTheLineAndTwoTextsSpreadToItsEnds)
{
    using namespace escpos_layout;
    EXPECT_EQ(wrapped("Masala Tea", 32), QStringList({"Masala Tea"}));
    // "Masala Tea" is exactly 10 characters and still fits; the space at the break is dropped.
    EXPECT_EQ(wrapped("Masala Tea Special", 10), QStringList({"Masala Tea", "Special"}));
    // A single word longer than the line is the one case that is cut, here 20 letters into 8, 8
    // and 4.
    EXPECT_EQ(wrapped("Supercalifragilistic", 8), QStringList({"Supercal", "ifragili", "stic"}));
    // An empty text still takes up one line.
    EXPECT_EQ(wrapped("", 8), QStringList({""}));
    // The gap fills what is left: 12 - 3 - 5 = 4 spaces.
    EXPECT_EQ(spread("GST", "36.00", 12), QStringList({"GST    36.00"}));
    // 23 and 8 characters do not fit into 30, so the second text moves to a line of its own,
    // pushed right by 22 spaces.
    EXPECT_EQ(spread("Invoice 202401051345001", "05/01/24", 30),
              QStringList({"Invoice 202401051345001", "                      05/01/24"}));
}

TEST(EscPosReceipt, ThePrintersSettingsGiveTheJobsPaperAndTheDrawerOnlyForCash)
{
    // 42 columns on the narrow paper show that the columns come from the setting, while the dots
    // come from the paper. The spaces around the UPI id must be trimmed, as they would end up in
    // the payment link.
    const PrinterSettings narrow{.paper = PaperWidth::mm58, .columns = 42, .cut = false, .openDrawerOnCash = true,
                                 .upiId = " sharma@okbank "};
    const EscPosReceiptSettings cash = escPosSettingsOf(narrow, true);
    EXPECT_EQ(cash.dotWidth, 384);
    EXPECT_EQ(cash.columns, 42);
    EXPECT_FALSE(cash.cut);
    EXPECT_TRUE(cash.openDrawer);
    EXPECT_EQ(cash.upiId, "sharma@okbank");
    // The drawer needs both the setting and a cash sale; each of these two lines takes one of them
    // away.
    EXPECT_FALSE(escPosSettingsOf(narrow, false).openDrawer) << "not a cash sale";
    EXPECT_FALSE(escPosSettingsOf(PrinterSettings{}, true).openDrawer) << "the drawer is not set to open";
    EXPECT_EQ(escPosSettingsOf(PrinterSettings{}).dotWidth, 576);
}

TEST(EscPosKitchenTicket, TheTicketsTableAndEntriesInCharactersWithTheCut)
{
    const KotInput ticket{.time = QDateTime(QDate(2024, 1, 5), QTime(13, 45, 12)),
                          .headings = {"Item", "Qty"},
                          .entries = {{{"orderId", "A"}, {"name", "Masala Dosa"}, {"qty", 2}},
                                      {{"orderId", "A"}, {"name", "Paneer Butter Masala with Extra Butter and Two Rotis"},
                                       {"qty", 12}}},
                          .table = "7"};
    for (const auto& [dots, columns] : {std::pair(384, 32), std::pair(576, 48)}) {
        const EscPosJob job = readEscPos(escPosKitchenTicket(ticket, {.dotWidth = dots, .columns = columns}));
        ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
        const QStringList texts = textsOf(job);
        EXPECT_EQ(texts.value(0), "KOT");
        EXPECT_TRUE(job.lines.front().doubleSize);
        // The ticket shows a 12-hour clock, so 13:45:12 becomes 01:45:12 PM.
        EXPECT_TRUE(texts.contains("Jan 5, 2024 01:45:12 PM")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("Table: 7"));
        for (const EscPosLine& line : job.lines)
            EXPECT_LE(line.text.size(), line.doubleSize ? columns / 2 : columns) << line.text.toStdString();
        const auto row = std::find_if(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("Masala Dosa"); });
        // The row is dereferenced below, so the test has to stop if none was found.
        ASSERT_NE(row, texts.end());
        EXPECT_TRUE(row->endsWith(" 2"));
        // The row ends in the quantity and is as long as the line, so the quantity stands in the
        // last column.
        EXPECT_EQ(row->size(), columns) << "the quantity at the right edge";
        const QString flowing = texts.join(' ').simplified();
        qsizetype from = 0;
        for (const QString& word : QString("Paneer Butter Masala with Extra Butter and Two Rotis").split(' ')) {
            // Starting from the last match matters for repeated words: "Masala" must not be found
            // in "Masala Dosa" above, and the second "Butter" must come after "Extra". Only the
            // space before the word is asked for, not one after it.
            const qsizetype at = flowing.indexOf(' ' + word, from);
            EXPECT_GE(at, from) << word.toStdString() << ": the long name wraps whole, in order";
            from = std::max(from, at);
        }
        EXPECT_EQ(job.cuts, 1);
        EXPECT_EQ(job.drawerPulses, 0);
    }
}
