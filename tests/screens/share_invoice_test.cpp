/*
 * Drives the share menu, its dialogs, kitchen tickets and receipts, and checks what leaves the
 * application: a chat link, a PDF file or the bytes sent to a receipt printer. Recorders stand in
 * for the link and file openers, so nothing is launched and the tests can read what was handed
 * over. A typical test opens the menu, which needs the seller from the scripted server, opens a
 * dialog from it, presses a choice and reads the resulting document. The recorders must be in the
 * locator before the menu opens and are taken out again after each test.
 */
#include "common/locator.h"
#include "controls/desktop_till_documents.h"
#include "common/service_settings.h"
#include "controls/share_invoice_menu.h"
#include "documents/document_output.h"
#include "documents/invoice_message.h"
#include "platform/printer_settings_store.h"
#include "services/till_printing.h"
#include "support/core/document_bills.h"
#include "support/core/escpos_reader.h"
#include "support/core/fake_printer.h"
#include "support/core/pdf_reader.h"
#include "support/core/recording_file_opener.h"
#include "support/core/recording_url_opener.h"
#include "support/ui/find_widget.h"
#include "support/ui/scripted_screen_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Serves as the server's reply and also as the source of the expected chat message, so both
// describe the same seller.
const QByteArray userJson
    = R"({"email":"owner@shop.in","businessName":"Sharma Store","phoneNumber":9876543210,"GstIN":"27abcde1234f1z5",)"
      R"("address":{"locality":"Andheri","city":"Mumbai","state":"Maharashtra","country":"India"},)"
      R"("createdAt":"2024-01-05T13:45:12Z","updatedAt":"2024-01-05T13:45:12Z"})";

// Each test gets its own request, recorders and documents folder, and may change the request
// before it opens the menu.
class ShareInvoice : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        server.answer("/api/v1/me", {200, "{\"user\":" + userJson + "}"});
        server.answer("/api/v1/get-token", {200, R"({"token":"fresh"})"});
        locator.replace<UrlOpener>(urlOpener);
        locator.replace<FileOpener>(fileOpener);
        // Documents are written to a temporary folder that is deleted along with the fixture.
        documents::setDocumentsFolder(m_folder.path());
        request.bill->modeOfPayment = "UPI";
    }
    // The locator outlives the fixture, so the recorders must not stay in it for later tests.
    void TearDown() override
    {
        locator.replace<UrlOpener>(nullptr);
        locator.replace<FileOpener>(nullptr);
    }

    // Null when no such dialog is found, so the same call serves to wait for a dialog and to check
    // that it has closed.
    QDialog* shown(const char* objectName) const { return findWindow<QDialog>(QString::fromLatin1(objectName)); }
    // The menu appears only after the seller was fetched, hence the wait. On a timeout the
    // expectation fails but the test goes on with null, so callers should assert the result before
    // they use it.
    QDialog* openMenu()
    {
        DesktopTillDocuments().shareInvoice(&window.navigator, request);
        EXPECT_TRUE(TestWindow::waitUntil([&] { return shown("shareInvoiceMenu") != nullptr; }));
        return shown("shareInvoiceMenu");
    }
    QDialog* openFrom(QDialog* menu, const QString& entry, const char* dialog)
    {
        press(menu, entry);
        EXPECT_TRUE(TestWindow::waitUntil([&] { return shown(dialog) != nullptr; }));
        return shown(dialog);
    }
    // The assertion leaves only this helper, not the calling test. A missing button is reported
    // and the caller carries on without the click.
    void press(QWidget* root, const QString& name)
    {
        auto* button = findByAccessibleName<QAbstractButton>(name, root);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The file the file opener was handed last, once it was.
    PdfReading nextDocument(qsizetype count)
    {
        // The count is the total number of files since the test began, not the number still to
        // come, so a test making several documents passes 1, 2, 3. If nothing arrives within a
        // minute, value() yields an empty path instead of reading past the end.
        EXPECT_TRUE(TestWindow::waitUntil([&] { return fileOpener->opened.size() == count; }, 60000));
        return readPdf(fileOpener->opened.value(count - 1));
    }

    // The amounts agree with each other. Two Paneer Tikka at 118 and one Lassi at 50 make 286.
    // Without the tax of 18 each, the subtotal is 2 × 100 + 50 = 250, and the tax is 2 × 18 = 36.
    InvoiceShareRequest request{
        .bill = billOf({billLine("Paneer Tikka", 2, 118.0, "100", "18.00"), billLine("Lassi", 1, 50.0)}),
        .orderType = OrderType::sale,
        .invoiceNumber = "05012024134512",
        .subTotal = "250.00",
        .taxGst = "36.00",
        .grandTotal = "286.0"};
    std::shared_ptr<RecordingUrlOpener> urlOpener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<RecordingFileOpener> fileOpener = std::make_shared<RecordingFileOpener>();
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(ShareInvoice, NumberDialogLaunchesTheChatLinkOnlyForTenDigits)
{
    QDialog* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QDialog* dialog = openFrom(menu, "Whatsapp Message", "whatsappNumberDialog");
    ASSERT_NE(dialog, nullptr);
    bool titled = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        titled |= label->text() == "Enter Whatsapp numer\n(10-digit number only)";
    EXPECT_TRUE(titled);
    auto* field = findByAccessibleName<QLineEdit>("Enter 10-digit number", dialog);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), "Enter 10-digit number");
    EXPECT_TRUE(TestWindow::waitUntil([&] { return field->hasFocus(); }));

    // The leading space makes eleven characters of ten digits, and Yes refuses that.
    QTest::keyClicks(field, " 9876543210");
    press(dialog, "Yes");
    // Now there are eleven digits, which Return refuses too. The Backspace below removes the added
    // 1, and Return then accepts the same text that Yes turned down, space included.
    QTest::keyClicks(field, "1");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(urlOpener->opened.isEmpty()) << "eleven digits, or eleven characters on Yes";
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(urlOpener->opened.size(), 1);

    const QUrl link = urlOpener->opened.first();
    // The number in the link has 91 in front of the ten digits, and the typed space is gone.
    EXPECT_EQ(link.toString(QUrl::RemoveQuery), settings::chatBaseUrl() + "919876543210");
    // Built by the application's own message function from the same seller, amounts and items, so
    // this checks that the dialog passes the right values and encodes them intact, not the wording
    // itself.
    const QString expected = documents::invoiceMessage(
        User::fromMap(nlohmann::ordered_json::parse(userJson.toStdString())), QStringLiteral("UPI"), "250.00", "36.00",
        *request.bill->orderItems, QDate::currentDate());
    EXPECT_EQ(QUrlQuery(link).queryItemValue("text", QUrl::FullyDecoded), expected);
    // Opening the link leaves the dialog up. Cancel then closes only the dialog, and the menu
    // stays until its own Close.
    EXPECT_TRUE(dialog->isVisible());

    press(dialog, "Cancel");
    EXPECT_TRUE(TestWindow::waitUntil([&] { return shown("whatsappNumberDialog") == nullptr; }));
    EXPECT_TRUE(menu->isVisible());
    press(menu, "Close");
    EXPECT_TRUE(TestWindow::waitUntil([&] { return shown("shareInvoiceMenu") == nullptr; }));
}

TEST_F(ShareInvoice, ALinkTheOpenerCannotOpenIsNotOpened)
{
    // Still records what it is asked to open, so an empty list shows that the dialog asked
    // canLaunch first and did not try.
    struct NoHandler : RecordingUrlOpener {
        bool canLaunch(const QUrl&) const override { return false; }
    };
    auto refusing = std::make_shared<NoHandler>();
    locator.replace<UrlOpener>(refusing);
    QDialog* dialog = openFrom(openMenu(), "Whatsapp Message", "whatsappNumberDialog");
    ASSERT_NE(dialog, nullptr);
    // A plus sign and nine digits make ten characters, the length that Yes goes by, so the
    // number's length is not what stops the link here.
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Enter 10-digit number", dialog), "+987654321");
    press(dialog, "Yes");
    EXPECT_TRUE(refusing->opened.isEmpty());
    EXPECT_TRUE(window.noticeTexts().empty());
}

TEST_F(ShareInvoice, DocumentsDialogMakesEachDocumentAndClosesAtOnce)
{
    QDialog* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Page widths in points, 72 to the inch. A4 is 210 mm, or 210 / 25.4 × 72 = 595.28, and 80 mm
    // gives 226.77. The choice named 58mm makes a page of 57 mm, which is 161.57.
    const std::pair<QString, double> choices[] = {{"A4", 595.28}, {"80mm", 226.77}, {"58mm", 161.57}};
    qsizetype made = 0;
    for (const auto& [choice, width] : choices) {
        // A choice closes the dialog, so it is opened anew from the menu, which stays open
        // throughout.
        QDialog* dialog = openFrom(menu, "Open pdf", "invoiceDocumentsDialog");
        ASSERT_NE(dialog, nullptr);
        QStringList entries;
        for (QPushButton* entry : dialog->findChildren<QPushButton*>())
            entries << entry->accessibleName();
        EXPECT_EQ(entries, QStringList({"58mm", "80mm", "A4"}));
        press(dialog, choice);
        EXPECT_EQ(shown("invoiceDocumentsDialog"), nullptr) << "closes before the document is ready";
        const PdfReading reading = nextDocument(++made);
        EXPECT_NEAR(reading.pageSize.width(), width, 0.005) << choice.toStdString();
        EXPECT_TRUE(reading.text.contains("Sharma Store"));
        EXPECT_TRUE(inOrder(reading.text, {"05012024134512", "Paneer", "Lassi", "286"})) << reading.text.toStdString();
        EXPECT_TRUE(menu->isVisible());
    }
}

TEST_F(ShareInvoice, ANumberThatArrivesAfterTheMenuOpenedIsPrinted)
{
    QString screenNumber; // the checkout's number, still unknown when the menu opens
    request.invoiceNumber.clear();
    // Captures the local by reference, so the number is read when it is asked for and not when the
    // request is made. The variable has to live as long as the menu can ask.
    request.latestInvoiceNumber = [&screenNumber] { return screenNumber; };
    QDialog* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Set only after the menu is up. A number copied on opening would still be empty in the
    // document.
    screenNumber = "17122026101500";
    qsizetype made = 0;
    for (const QString& choice : {QStringLiteral("58mm"), QStringLiteral("A4")}) {
        QDialog* dialog = openFrom(menu, "Open pdf", "invoiceDocumentsDialog");
        ASSERT_NE(dialog, nullptr);
        press(dialog, choice);
        const PdfReading reading = nextDocument(++made);
        EXPECT_TRUE(inOrder(reading.text, {"17122026101500", "Paneer"}))
            << choice.toStdString() << reading.text.toStdString();
    }
}

TEST_F(ShareInvoice, NoMenuWhenTheSellerCannotBeFetched)
{
    // Replaces the good answer from SetUp. The test calls shareInvoice directly because openMenu
    // would report the missing menu as a failure.
    server.answer("/api/v1/me", {500, R"({"message":"down"})"});
    DesktopTillDocuments().shareInvoice(&window.navigator, request);
    ASSERT_TRUE(server.waitForRequest("/api/v1/me"));
    waitUntilRepliesRead();
    // The notice shows that the failure was handled. Only after that does the absence of a menu
    // mean anything.
    EXPECT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(shown("shareInvoiceMenu"), nullptr);
}

TEST_F(ShareInvoice, KitchenTicketIsWrittenAndOpened)
{
    // The time is given as 13:45:12 and is expected on the ticket in twelve-hour form, 01:45:12
    // PM. The 57 mm roll gives the width of 161.57 points.
    const KotPrintRequest ticket{.time = QDateTime(QDate(2024, 1, 5), QTime(13, 45, 12)),
                                 .headings = {"Item", "Qty"},
                                 .entries = {{{"name", "Paneer Tikka"}, {"qty", 2}}, {{"name", "Lassi"}, {"qty", 1}}},
                                 .tableNo = "5",
                                 .width = RollWidth::mm57};
    DesktopTillDocuments().printKot(ticket);
    const PdfReading reading = nextDocument(1);
    EXPECT_TRUE(fileOpener->opened.first().endsWith("/KOT.pdf"));
    EXPECT_NEAR(reading.pageSize.width(), 161.57, 0.005);
    EXPECT_TRUE(
        inOrder(reading.text, {"KOT", "Jan 5, 2024 01:45:12 PM", "Table: 5", "Paneer Tikka", "2", "Lassi", "1"}))
        << reading.text.toStdString();
}

TEST_F(ShareInvoice, PrintReceiptSendsTheSellersReceiptToTheReceiptPrinterWithTheDrawerShut)
{
    // No printReceipt callback is set yet, and without it the menu has no such button.
    EXPECT_EQ(findByAccessibleName<QPushButton>("Print receipt", openMenu()), nullptr) << "the till cannot print";
    shown("shareInvoiceMenu")->reject();

    FakePrinter printer;
    auto printers = std::make_shared<PrinterSettingsStore>(m_folder.filePath("printers.ini"));
    // The drawer is set to open on cash and the bill is paid in cash below, so the zero drawer
    // pulses at the end come from the reprint and not from the settings.
    printers->save(PrinterRole::receipt,
                   {.connection = {.kind = PrinterConnectionKind::network, .host = "127.0.0.1", .port = printer.port()},
                    .openDrawerOnCash = true});
    locator.replace<PrinterSettingsStore>(printers);
    // TearDown does not cover this store, so the guard takes it out, even when an assertion ends
    // the test early.
    const auto noPrinters = qScopeGuard([] { locator.replace<PrinterSettingsStore>(nullptr); });
    request.bill->modeOfPayment = "Cash";
    request.printReceipt = [this](const User& seller, const InvoiceShareRequest& shown) {
        window.scope.tillPrinting().printReceipt(seller, shown);
    };
    QDialog* menu = openMenu();
    press(menu, "Print receipt");
    // The paper is cut at the end of a receipt, so one cut means the whole of it has arrived and
    // can be read for the checks.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return readEscPos(printer.received()).cuts == 1; }));
    const EscPosJob receipt = readEscPos(printer.received());
    QStringList texts;
    for (const EscPosLine& line : receipt.lines)
        texts << line.text;
    EXPECT_EQ(texts.value(0), "Sharma Store");
    EXPECT_TRUE(texts.join('\n').contains("Invoice 05012024134512"));
    EXPECT_EQ(receipt.drawerPulses, 0) << "a receipt printed again opens no drawer";
    EXPECT_TRUE(TestWindow::waitUntil([&] { return !window.noticeTexts().empty(); }));
    EXPECT_EQ(window.noticeTexts().back(), "Receipt printed");
}
