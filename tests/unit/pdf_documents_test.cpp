/*
 * Makes real PDF invoices, receipts and kitchen tickets in a temporary folder and reads them back
 * to check pages, sizes, fonts and the order of the text. Most tests pass a generator's future to
 * made(), which waits for it, checks the path and the recorded opening of the file, and returns
 * what readPdf found. Documents of one kind share a file name, so a result has to be read before
 * the next run replaces it. The last test skips files and checks the raw bytes of a rendered PDF.
 */
#include "common/locator.h"
#include "documents/document_fonts.h"
#include "documents/invoice_pdf.h"
#include "documents/invoice_sharing.h"
#include "documents/pdf_finishing.h"
#include "documents/pdf_kot_ui.h"
#include "documents/pdf_ui.h"
#include "support/core/pdf_reader.h"
#include "support/core/recording_file_opener.h"
#include "support/core/document_bills.h"
#include "support/core/wait_until.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using documents::DocumentResult;
using json = nlohmann::ordered_json;

namespace {

class PdfDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        documents::setDocumentsFolder(m_folder.path());
        // The locator outlives the test, so the recorder is registered here for each one and taken
        // out again in TearDown.
        locator.replace<FileOpener>(opener);
    }
    void TearDown() override { locator.replace<FileOpener>(nullptr); }

    // Allows a minute for the job. The check is an EXPECT because gtest's ASSERT macros can only
    // return from void functions, and this one must return the result, including a failed one
    // whose path is empty.
    DocumentResult finished(QFuture<DocumentResult> job)
    {
        EXPECT_TRUE(waitUntil([&] { return job.isFinished(); }, 60000));
        return job.result();
    }
    // Makes the document, checks it landed and was opened, and reads it back.
    PdfReading made(QFuture<DocumentResult> job, const QString& fileName)
    {
        const DocumentResult result = finished(std::move(job));
        EXPECT_EQ(result.path, QDir(m_folder.path()).filePath(fileName)) << result.problem.toStdString();
        // QList::value gives an empty string for index -1, so a document that was never opened
        // fails the comparison instead of reading outside the list.
        EXPECT_EQ(opener->opened.value(opener->opened.size() - 1), result.path);
        const PdfReading reading = readPdf(result.path);
        EXPECT_EQ(reading.complaints, "");
        for (const PdfFont& font : reading.fonts) {
            EXPECT_TRUE(font.embedded && font.subset && font.unicode) << font.name.toStdString();
            // A font embedded as a subset has a name that starts with six capitals and a plus
            // sign.
            EXPECT_TRUE(QRegularExpression("^[A-Z]{6}\\+").match(font.name).hasMatch()) << font.name.toStdString();
        }
        return reading;
    }
    QStringList fontNames(const PdfReading& reading)
    {
        QStringList names;
        // Seven characters are the subset tag and its plus sign: "ABCDEF+OpenSans" becomes
        // "OpenSans". Sorting afterwards makes the comparison independent of the order of the
        // fonts in the file.
        for (const PdfFont& font : reading.fonts)
            names << font.name.mid(7);
        names.sort();
        return names;
    }
    QStringList filesInFolder() const { return QDir(m_folder.path()).entryList(QDir::Files); }

    QTemporaryDir m_folder;
    std::shared_ptr<RecordingFileOpener> opener = std::make_shared<RecordingFileOpener>();
};

// The figures fit the default totals of a4(): 2 x 100 + 50 is the subtotal of 250, 2 x 18 is the
// GST of 36, and 2 x 118 + 50 is the 286 they add up to. The second line has no base rate or GST.
OrderInputRef exampleBill()
{
    return billOf({billLine("Paneer Tikka", 2, 118.0, "100", "18.00"), billLine("Lassi", 1, 50.0)});
}

QFuture<DocumentResult> a4(const OrderInput& bill, const QString& subTotal = "250.00", const QString& gst = "36.00")
{
    return generatePdf("Sharma Store", "2024-01-05 13:45:12.345", gst, "05012024134512", bill, OrderType::sale,
                       subTotal, sellerShop());
}

// One day later than the date in the invoice number, so a receipt showing 06/01/24 must have taken
// it from here.
const QDateTime printedAt(QDate(2024, 1, 6), QTime(13, 45, 12));

} // namespace

TEST_F(PdfDocuments, A4InvoiceReadsBackInOrderOnAnA4Page)
{
    OrderInputRef bill = exampleBill();
    bill->reciverName = "Asha Rao";
    bill->gst = "29AAACR1234A1Z5";
    const PdfReading reading = made(a4(*bill), "Invoice.pdf");
    EXPECT_EQ(reading.pages, 1);
    // A4 is 210 x 297 mm; at 72 points to 25.4 mm that is 595.28 x 841.89 points.
    EXPECT_NEAR(reading.pageSize.width(), 595.28, 0.005);
    EXPECT_NEAR(reading.pageSize.height(), 841.89, 0.005);
    EXPECT_EQ(fontNames(reading), QStringList({"LiberationSans", "OpenSans", "OpenSans-Bold"}));
    // The date is cut to its day. The amount of the first line is 2 x 118.0 = 236.0, the line
    // without GST prints "NA", and the net total is 250.00 + 36.00.
    EXPECT_TRUE(inOrder(reading.text,
                        {"Invoice : 05012024134512",
                         "Date: 2024-01-05",
                         "From:",
                         "Billed to:",
                         "Sharma Store",
                         "Asha Rao",
                         "locality: Andheri",
                         "29AAACR1234A1Z5",
                         "city:Mumbai",
                         "state:Maharashtra",
                         "country:India",
                         "Email: owner@shop.in",
                         "Phone: 9876543210",
                         "Name",
                         "Qty",
                         "Rate/Unit",
                         "GST/Unit",
                         "Amount",
                         "Paneer Tikka",
                         "2",
                         "100.0",
                         "18.00",
                         "236.0",
                         "Lassi",
                         "1",
                         "50.0",
                         "NA",
                         "50.0",
                         "Sub Total:",
                         "250.00",
                         "GST Total:",
                         "36.00",
                         "Net Total:",
                         "286.00",
                         "Thank you for your business"}))
        << reading.text.toStdString();
}

TEST_F(PdfDocuments, A4InvoiceWithoutBuyerOrTotalsPrintsNoBilledToAndZeroes)
{
    const PdfReading reading = made(a4(*exampleBill(), "", ""), "Invoice.pdf");
    EXPECT_FALSE(reading.text.contains("Billed to:"));
    EXPECT_TRUE(inOrder(reading.text, {"Sub Total:", "0.0", "GST Total:", "0.0", "Net Total:", "0.0"}));
    // The lines themselves come to 286, so its absence shows that missing totals print as zero and
    // are not worked out from the bill.
    EXPECT_FALSE(reading.text.contains("286"));
}

TEST_F(PdfDocuments, LongBillGoesOnOverPagesWithEveryLineOnceUnderRepeatedHeadings)
{
    std::vector<OrderItemInput> lines;
    // Two padded digits and the closing word make each name unique in the text: "Item 1" alone
    // would also be found in "Item 10".
    for (int index = 1; index <= 60; ++index)
        lines.push_back(billLine(QStringLiteral("Item %1 end").arg(index, 2, 10, QLatin1Char('0')), index, 10.0));
    const PdfReading reading = made(a4(*billOf(lines)), "Invoice.pdf");
    EXPECT_EQ(reading.pages, 2);
    for (int index = 1; index <= 60; ++index)
        EXPECT_EQ(reading.text.count(QStringLiteral("Item %1 end").arg(index, 2, 10, QLatin1Char('0'))), 1) << index;
    // The column headings appear once on each of the two pages, the totals only once.
    EXPECT_EQ(reading.text.count("Rate/Unit"), 2);
    EXPECT_EQ(reading.text.count("Net Total:"), 1);
    // The text read back has a form feed between pages, so value(1) is the second page, or empty
    // text if there is none.
    const QStringList pages = reading.text.split('\f');
    EXPECT_TRUE(pages.value(1).contains("Item 60 end"));
    EXPECT_TRUE(inOrder(pages.value(1), {"Rate/Unit", "Item", "Net Total:", "Thank you for your business"}));
}

// A figure that cannot be read may sit in a line's rate or in the GST total. Either way the job
// must end with an empty path and a problem text, before the existing file is touched.
TEST_F(PdfDocuments, FigureThatIsNotANumberLeavesTheEarlierFileWhole)
{
    const QString earlier = made(a4(*exampleBill()), "Invoice.pdf").text;
    OrderInputRef bad = billOf({billLine("Paneer", 1, 118.0, "one hundred", "18.00")});
    const std::pair<OrderInputRef, QString> cases[] = {{bad, "36.00"}, {exampleBill(), "thirty-six"}};
    for (const auto& [bill, gst] : cases) {
        const DocumentResult result = finished(a4(*bill, "250.00", gst));
        EXPECT_EQ(result.path, "");
        EXPECT_TRUE(result.problem.contains("is not a number")) << result.problem.toStdString();
    }
    // One file with unchanged text means the failed runs neither replaced the earlier invoice nor
    // left another file beside it.
    EXPECT_EQ(filesInFolder(), QStringList{"Invoice.pdf"});
    EXPECT_EQ(readPdf(QDir(m_folder.path()).filePath("Invoice.pdf")).text, earlier);
    // Only the good run was opened.
    EXPECT_EQ(opener->opened.size(), 1);
}

TEST_F(PdfDocuments, SecondRunReplacesTheFile)
{
    made(a4(*exampleBill()), "Invoice.pdf");
    // The second bill shares no text with the first, so any "Paneer" left over would come from the
    // old file.
    const PdfReading second = made(a4(*billOf({billLine("Masala Chai", 3, 20.0)}), "60.00", "0.00"), "Invoice.pdf");
    EXPECT_TRUE(second.text.contains("Masala Chai"));
    EXPECT_FALSE(second.text.contains("Paneer"));
    EXPECT_EQ(filesInFolder(), QStringList{"Invoice.pdf"});
}

TEST_F(PdfDocuments, ReceiptsOfBothRollsReadBackWithTheirWidths)
{
    const OrderInputRef bill = billOf({billLine("Paneer Tikka", 3, 50.0)});
    struct Case {
        // Both generators have the same signature, so one pointer type serves for the table.
        decltype(&PdfUI::generate80mmPdf) generate;
        // Paper widths in points: 80 / 25.4 x 72 = 226.77 and 57 / 25.4 x 72 = 161.57.
        double width;
    } cases[] = {{&PdfUI::generate80mmPdf, 226.77}, {&PdfUI::generate57mmPdf, 161.57}};
    for (const Case& c : cases) {
        const PdfReading reading = made(
            c.generate(printedAt, "36.00", "05012024134512", *bill, "250.00", "286.0", sellerShop()), "Invoice.pdf");
        EXPECT_EQ(reading.pages, 1);
        EXPECT_NEAR(reading.pageSize.width(), c.width, 0.005);
        // Only a lower bound is checked for the height, whereas the width must match the roll.
        EXPECT_GT(reading.pageSize.height(), 200);
        EXPECT_EQ(fontNames(reading), QStringList({"OpenSans", "OpenSans-Bold"}));
        // The line comes to 3 x 50 = 150 while the subtotal reads 250.00: the totals are printed
        // as passed in and not checked against the lines. Only "Paneer" is looked for, so a name
        // broken over two lines still passes.
        EXPECT_TRUE(inOrder(reading.text,
                            {"Sharma Store",
                             "GSTIN 27ABCDE1234F1Z5",
                             "Andheri",
                             "Mumbai",
                             "Maharashtra",
                             "India",
                             "9876543210",
                             "Invoice",
                             "05012024134512",
                             "06/01/24",
                             "13:45",
                             "3",
                             "Paneer",
                             "50.0",
                             "Subtotal",
                             "250.00",
                             "GST",
                             "36.00",
                             "Grand Total",
                             "286.0",
                             "Thank You and see you again."}))
            << c.width << reading.text.toStdString();
    }
}

TEST_F(PdfDocuments, ReceiptWithoutGstinPrintsNoGstinLine)
{
    User seller = sellerShop();
    // A missing GSTIN can be the text "null" as well as an empty string, and neither may be
    // printed.
    for (const QString& gstin : {QStringLiteral("null"), QString()}) {
        seller.gstIN = gstin;
        const PdfReading reading = made(
            PdfUI::generate57mmPdf(printedAt, "", "05012024134512", *exampleBill(), "", "", seller), "Invoice.pdf");
        EXPECT_FALSE(reading.text.contains("GSTIN")) << reading.text.toStdString();
        EXPECT_TRUE(reading.text.contains("Grand Total"));
    }
}

TEST_F(PdfDocuments, KitchenTicketsOfBothRollsCarryTheSameTexts)
{
    // Only the name and the quantity reach the ticket; the other keys of the first entry are not
    // expected on it. The last entry has no name and prints "null" in its place.
    const std::vector<json> entries{{{"orderId", "k"}, {"name", "Paneer Tikka"}, {"qty", 2}, {"isPrinted", "no"}},
                                    {{"name", "Lassi"}, {"qty", 1}},
                                    {{"qty", 4}}};
    const QDateTime at(QDate(2024, 1, 5), QTime(13, 45, 12));
    QString wideText;
    for (const auto& [generate, width] :
         {std::pair(&PdfKotUI::generate80mmKot, 226.77), std::pair(&PdfKotUI::generate57mmKot, 161.57)}) {
        const PdfReading reading = made(generate(at, {"Item", "Qty"}, entries, "7"), "KOT.pdf");
        EXPECT_NEAR(reading.pageSize.width(), width, 0.005);
        EXPECT_TRUE(inOrder(reading.text,
                            {"KOT", "Jan 5, 2024 01:45:12 PM", "Table: 7", "Item", "Qty", "Paneer Tikka", "2", "Lassi",
                             "1", "null", "4"}))
            << reading.text.toStdString();
        // Collapsing white space removes the line breaks, which may differ between the widths. The
        // first pass stores the wide ticket's words and the second compares the narrow one with
        // them.
        QString words = reading.text.simplified();
        if (wideText.isEmpty())
            wideText = words;
        else
            EXPECT_EQ(words, wideText);
    }
    // Without entries or a table number the ticket is still made, with its headings and an empty
    // "Table:".
    const PdfReading empty = made(PdfKotUI::generate80mmKot(at, {"Item", "Qty"}, {}, ""), "KOT.pdf");
    EXPECT_EQ(empty.text.simplified(), "KOT Jan 5, 2024 01:45:12 PM Table: Item Qty");
}

TEST_F(PdfDocuments, AwkwardNamesAndEmptyBillsStayReadable)
{
    // 200 letters without a space, so there is no word boundary at which the layout could break
    // the name.
    const QString longName = QString("Long").repeated(50);
    const OrderInputRef awkward
        = billOf({billLine("Tea & Toast #2 100%", 1, 30.0), billLine("Chai 🍵", 1, 20.0), billLine(longName, 1, 5.0)});
    User seller = sellerShop();
    seller.businessName = "R&D #1 100% " + longName;
    // All three jobs are started before the first is awaited and they write to the same file name,
    // so the checks in the loop are ones that each of the three layouts has to meet.
    const QFuture<DocumentResult> jobs[] = {
        generatePdf(*seller.businessName, "2024-01-05 13:45:12.345", "0.00", "05012024134512", *awkward,
                    OrderType::sale, "55.00", seller),
        PdfUI::generate80mmPdf(printedAt, "0.00", "05012024134512", *awkward, "55.00", "55.0", seller),
        PdfUI::generate57mmPdf(printedAt, "0.00", "05012024134512", *awkward, "55.00", "55.0", seller),
    };
    for (const auto& job : jobs) {
        const PdfReading reading = made(job, "Invoice.pdf");
        EXPECT_TRUE(inOrder(reading.text, {"Tea & Toast #2", "100%", "Chai"})) << reading.text.toStdString();
        EXPECT_TRUE(reading.text.contains("Chai"));
        // The long name may be broken anywhere, so all white space is taken out first: "R&D #1
        // 100% Long..." becomes "R&D#1100%Long...". The removal works on a copy because the
        // reading is const.
        EXPECT_TRUE(QString(reading.text).remove(QRegularExpression("\\s")).contains("R&D#1100%LongLong"));
    }
    // The temporary bills and users are gone before the loop awaits the jobs, so a generator must
    // not rely on its arguments after it has returned.
    const QFuture<DocumentResult> empties[] = {
        a4(OrderInput(), "", ""),
        PdfUI::generate80mmPdf(printedAt, "", "05012024134512", OrderInput(), "", "", User()),
        PdfUI::generate57mmPdf(printedAt, "", "05012024134512", *billOf({}), "", "", User()),
    };
    for (const auto& job : empties)
        EXPECT_TRUE(made(job, "Invoice.pdf").text.contains("Thank"));
}

// Fonts may draw letter pairs such as "ff" or "fi" as one glyph. Copying or searching the document
// works only if that glyph maps back to its separate letters.
TEST_F(PdfDocuments, WordsWithFfFiFlReadBackAsTheirLetters)
{
    // In the order in which the lines below contain them, since inOrder looks for each word after
    // the one before.
    const QStringList words{"Coffee", "Waffle", "Fish", "fillet", "Souffle", "Baffle"};
    const OrderInputRef bill = billOf(
        {billLine("Coffee Waffle", 1, 30.0), billLine("Fish fillet", 1, 20.0), billLine("Souffle Baffle", 1, 5.0)});
    const std::vector<json> entries{{{"name", "Coffee Waffle"}, {"qty", 1}},
                                    {{"name", "Fish fillet"}, {"qty", 1}},
                                    {{"name", "Souffle Baffle"}, {"qty", 1}}};
    // One at a time: each is read back as the file opened last.
    const std::pair<std::function<QFuture<DocumentResult>()>, QString> jobs[] = {
        {[&] { return a4(*bill, "55.00", "0.00"); }, "Invoice.pdf"},
        {[&] {
             return PdfUI::generate80mmPdf(printedAt, "0.00", "05012024134512", *bill, "55.00", "55.0", sellerShop());
         },
         "Invoice.pdf"},
        {[&] {
             return PdfUI::generate57mmPdf(printedAt, "0.00", "05012024134512", *bill, "55.00", "55.0", sellerShop());
         },
         "Invoice.pdf"},
        {[&] {
             return PdfKotUI::generate80mmKot(printedAt, {"Item", "Qty"}, entries, "7");
         },
         "KOT.pdf"},
        {[&] {
             return PdfKotUI::generate57mmKot(printedAt, {"Item", "Qty"}, entries, "7");
         },
         "KOT.pdf"},
    };
    for (const auto& [job, fileName] : jobs) {
        const PdfReading reading = made(job(), fileName);
        EXPECT_TRUE(inOrder(reading.text, words)) << reading.text.toStdString();
        // U+FB00 to U+FB04 are the single characters for ff, fi, fl, ffi and ffl; none of them may
        // stand in for the letters.
        for (const QChar ligature : {QChar(0xFB00), QChar(0xFB01), QChar(0xFB02), QChar(0xFB03), QChar(0xFB04)})
            EXPECT_FALSE(reading.text.contains(ligature)) << fileName.toStdString() << reading.text.toStdString();
    }
}

// The two kinds of document wait for different things. A receipt needs the invoice number but not
// the business name; an A4 invoice needs the business name but not the number.
TEST_F(PdfDocuments, SharedDocumentsWaitForTheInvoiceNumberAndTheBusinessName)
{
    User unnamed = sellerShop();
    unnamed.businessName.reset();
    struct Case {
        InvoiceDocument choice;
        QString invoiceNumber;
        User seller;
        double width; // 0: nothing is made
    } cases[] = {
        {InvoiceDocument::mm58, "", sellerShop(), 0},
        {InvoiceDocument::mm80, "", sellerShop(), 0},
        {InvoiceDocument::a4, "", unnamed, 0},
        {InvoiceDocument::a4, "", sellerShop(), 595.28},
        {InvoiceDocument::mm58, "05012024134512", unnamed, 161.57},
        {InvoiceDocument::mm80, "05012024134512", unnamed, 226.77},
    };
    for (const Case& c : cases) {
        const InvoiceShareRequest request{.bill = exampleBill(),
                                          .invoiceNumber = c.invoiceNumber,
                                          .subTotal = "250.00",
                                          .taxGst = "36.00",
                                          .grandTotal = "286.0"};
        const auto job = makeInvoiceDocument(c.choice, c.seller, request, printedAt);
        // A document that cannot be made yet gives no job at all, rather than a job that fails.
        ASSERT_EQ(job.has_value(), c.width > 0) << int(c.choice);
        if (job)
            EXPECT_NEAR(made(*job, "Invoice.pdf").pageSize.width(), c.width, 0.005);
    }
    // One opening for each row with a width above 0; the three refused ones opened nothing.
    EXPECT_EQ(opener->opened.size(), 3);
}

TEST(PdfFinishing, CrossReferenceTablePointsAtEveryObject)
{
    // This test does not use the fixture and calls renderPdf directly, so it registers the fonts
    // itself.
    documents::registerDocumentFonts();
    documents::DocumentFlow flow(226.77, 14.17);
    flow.centred("Kestrova", documents::documentFont(12, true));
    flow.centred("Kestrova", documents::defaultFont(10));
    const QByteArray pdf = documents::renderPdf(flow);
    // The leading newline keeps the search from matching the end of "startxref"; adding 1 steps
    // over it to the "x", where the table starts.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    // "startxref" and its newline are 10 characters; the number that follows must be the byte
    // offset of the table.
    EXPECT_EQ(pdf.mid(pdf.lastIndexOf("startxref\n") + 10).split('\n').first().toLongLong(), xref);
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    int checked = 0;
    for (int number = 1; number < lines.size() - 2 && !lines[number + 2].startsWith("trailer"); ++number) {
        const QByteArray entry = lines[number + 2];
        // Entries in use end in "n"; free ones have no object to point at and are skipped.
        if (!entry.contains(" n"))
            continue;
        // The first ten digits are a byte offset, and the object's header has to begin exactly
        // there: for object 3, "3 0 obj".
        EXPECT_TRUE(pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(number) + " 0 obj")) << number;
        ++checked;
    }
    // Without this count the test would pass even if the loop had found no entries.
    EXPECT_GT(checked, 10);
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0.00 226.77 "));
}
