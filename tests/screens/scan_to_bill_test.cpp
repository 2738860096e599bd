// A barcode scanner on the sale and purchase entry screens: fast keys ending in Enter, sent with
// their times as the scanner types them, from wherever the keyboard is.
#include "controls/bill_lines_view.h"
#include "controls/choice_dialog.h"
#include "pages/create_product.h"
#include "pages/create_purchase.h"
#include "pages/create_sale.h"
#include "pages/search_product_list_screen.h"
#include "support/core/platform_recorders.h"
#include "support/core/scripted_client_test.h"
#include "support/core/wait_until.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/test_window.h"
#include "support/ui/timed_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QByteArray inventoryPath = "/api/v1/inventory/me";

// The code goes into the query as plain UTF-8 bytes with no percent-encoding, which suits the
// digit-only codes used here: 8901234 becomes /api/v1/inventory/me?barcode=8901234. Scripted
// answers and lookup counts both use this string, so the two must be built the same way.
QByteArray barcodeTarget(const QString& code)
{
    return inventoryPath + "?barcode=" + code.toUtf8();
}

// One price fills both the selling and the purchase price, so a product reads the same on a sale
// as on a purchase.
QByteArray productJson(const char* id, const char* name, int stock, int price)
{
    // The two-string arg replaces %1 and %2 in one pass. After it, each number takes the lowest
    // marker left: stock goes to %3, then price to both places marked %4. Swapping the last two
    // calls would swap stock and price.
    return QStringLiteral(R"({"_id":"%1","name":"%2","quantity":%3,"sellingPrice":%4,"purchasePrice":%4,)"
                          R"("createdAt":"2024-01-05T10:00:00.000Z"})")
        .arg(QString(id), QString(name))
        .arg(stock)
        .arg(price)
        .toUtf8();
}

// An empty list gives an empty inventories array, which is how the tests say that no product has
// the code. Two products give the reply that makes the screens ask which one is meant.
ScriptedHttpServer::Answer inventoryReply(std::initializer_list<QByteArray> products)
{
    QByteArrayList list(products);
    return {.body = "{\"inventories\":[" + list.join(',') + "]}"};
}

// One entry screen and the buttons of its bill.
struct EntryKind {
    const char* route;
    const char* pickButton; // opens the product list
    int unitsOfOneInStock; // after two scans of a product with one unit in stock
};

// With one unit in stock, two scans leave the sale at 1, because it stops at the stock, while the
// purchase goes to 2.
const EntryKind entryKinds[] = {
    {"/create_sale", "Add manually", 1},
    {"/create_purchase", "Add Product", 2},
};

// Holds one window and one scripted server for a whole test. Tests go through both entry kinds in
// that same window, so openEntry draws the line between one kind and the next, and anything not
// counted from there carries over.
class ScanToBillTest : public ScriptedClientTest {
protected:
    ScanToBillTest()
    {
        answerAsSignedIn(server);
        server.answer(inventoryPath, inventoryReply({})); // any other code: no product
        server.answer(barcodeTarget("8901234"), inventoryReply({productJson("t", "Tea", 5, 20)}));
        // A single unit in stock, so the second scan of this code reaches the sale's limit.
        server.answer(barcodeTarget("4000111"), inventoryReply({productJson("s", "Saffron", 1, 900)}));
        server.answer(barcodeTarget("7777777"),
                      inventoryReply({productJson("m", "Milk", 9, 30), productJson("b", "Milk large", 9, 55)}));
    }

    // Without an active window QApplication::focusWidget() is null and the focus checks in the
    // tests could not hold. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        window.navigator.activateWindow(); // keys go where the keyboard is
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    }

    // Routes in the order they were built, with their arguments. Declared before the window, so it
    // is destroyed after it and the window's route callback never outlives the list it writes to.
    std::vector<std::pair<QString, std::any>> opened;
    // The route is noted before its screen is built, so opened.back() is the latest screen asked
    // for.
    TestWindow window{[this](const QString& name, const std::any& argument) -> Screen* {
        opened.emplace_back(name, argument);
        return buildRoute(name, argument);
    }};

    // A new bill on the kind's entry screen, in place of every screen before it.
    Screen* openEntry(const EntryKind& kind)
    {
        // Replies still on their way belong to the previous entry screen, so they are read before
        // it is replaced.
        waitUntilRepliesRead();
        // Taken before the push, so requests made while the new screen is being built count as its
        // own.
        m_requestsBefore = server.received().size();
        window.navigator.pushAsOnly(kind.route);
        return window.navigator.top();
    }

    // The bill's lines as "name × quantity", read from the shown entry screen.
    QStringList billLines() const
    {
        // Names and quantities come from the entry's data; the view only confirms, by its number
        // of cards, that they have been drawn. An empty result can therefore mean an empty bill,
        // another kind of screen on top, or a view that has not caught up, which is why tests poll
        // this for an expected list.
        Screen* top = window.navigator.top();
        std::vector<OrderItemInput>* lines = nullptr;
        BillLinesView* view = nullptr;
        if (auto* sale = qobject_cast<CreateSale*>(top)) {
            lines = &sale->entry().lines();
            view = sale->linesView();
        } else if (auto* purchase = qobject_cast<CreatePurchase*>(top)) {
            lines = &purchase->entry().lines();
            view = purchase->linesView();
        }
        QStringList shown;
        if (!lines || view->cards().size() != lines->size())
            return shown; // lines not drawn are not shown
        for (const OrderItemInput& line : *lines)
            shown << QStringLiteral("%1 × %2").arg(line.product->name.value_or("")).arg(line.quantity);
        return shown;
    }

    // Requests for the code since the entry screen opened.
    int barcodeLookups(const QString& code) const
    {
        // Skips what was requested before the current entry screen, so a code scanned in the sale
        // pass is not counted again in the purchase pass. The whole target has to match, query
        // included.
        const QStringList targets = server.receivedTargets().mid(m_requestsBefore);
        return int(targets.count(QString::fromUtf8(barcodeTarget(code))));
    }

    // Counts exact texts over the window's whole list. Unlike barcodeLookups it has no starting
    // point per entry screen.
    int noticesReading(const QString& text) const
    {
        const std::vector<QString> texts = window.noticeTexts();
        return int(std::count(texts.begin(), texts.end(), text));
    }

    // `text` then Enter, one key every `gapMs`, where the keyboard is (else on the shown screen).
    void typeKeys(const QString& text, qint64 gapMs) { m_keys.type(text, gapMs, window.navigator.top()); }
    void scan(const QString& code) { m_keys.scan(code, window.navigator.top()); }

    // A new bill of the kind, `code` scanned on it, and the dialog of this name that it opens (else null).
    ChoiceDialog* scanToDialog(const EntryKind& kind, const QString& code, const QString& dialogName)
    {
        openEntry(kind);
        scan(code);
        return shownDialog(dialogName);
    }

    // The condition stores what it finds, so the result is the dialog seen by the last poll. After
    // five seconds without one it is null, and callers must check for that.
    ChoiceDialog* shownDialog(const QString& objectName) const
    {
        ChoiceDialog* dialog = nullptr;
        TestWindow::waitUntil([&] { return (dialog = findWindow<ChoiceDialog>(objectName)) != nullptr; }, 5000);
        return dialog;
    }

private:
    TimedKeys m_keys;
    // Zero until the first openEntry, which makes barcodeLookups count from the first request.
    qsizetype m_requestsBefore = 0;
};

} // namespace

// The first half checks that each scan makes its own lookup and that the second raises the
// quantity of the line already there. The second half scans a product with one unit in stock
// twice, where the two kinds of entry differ.
TEST_F(ScanToBillTest, AScanAddsOneUnitAndTheSameCodeAgainRaisesItWithoutPressingTheFocusedButton)
{
    for (const EntryKind& kind : entryKinds) {
        SCOPED_TRACE(kind.route);
        Screen* entry = openEntry(kind);
        auto* proceed = findByAccessibleName<QPushButton>("Continue", entry);
        ASSERT_NE(proceed, nullptr);
        proceed->setFocus(); // Enter on a focused button presses it: the scanner's Enter must not
        ASSERT_EQ(QApplication::focusWidget(), proceed);
        scan("8901234");
        ASSERT_TRUE(TestWindow::waitUntil([&] { return billLines() == QStringList{"Tea × 1"}; }))
            << billLines().join(", ").toStdString();
        scan("8901234");
        ASSERT_TRUE(TestWindow::waitUntil([&] { return billLines() == QStringList{"Tea × 2"}; }));
        EXPECT_EQ(window.navigator.top(), entry) << "Continue was not pressed";
        EXPECT_EQ(barcodeLookups("8901234"), 2);

        // Sent back to back, so the second scan does not wait for the first one's line to appear.
        scan("4000111");
        scan("4000111");
        // On a sale the second scan changes nothing on the bill, so there is no new state to poll
        // for. The test waits until both lookups were received, their replies read and the posted
        // events delivered, and compares the bill only then.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return barcodeLookups("4000111") == 2; }));
        waitUntilRepliesRead();
        deliverPostedEvents();
        EXPECT_EQ(billLines(), QStringList({"Tea × 2", QStringLiteral("Saffron × %1").arg(kind.unitsOfOneInStock)}))
            << "the entry screen's stock rule";
    }
}

TEST_F(ScanToBillTest, AScanTypedIntoAFocusedTextBoxIsTakenBackOutOfIt)
{
    for (const EntryKind& kind : entryKinds) {
        SCOPED_TRACE(kind.route);
        Screen* entry = openEntry(kind);
        // The entry screen owns the box, so it goes when the next openEntry replaces that screen.
        auto* box = new QLineEdit(entry); // a text box of the screen that has the keyboard
        box->setText("Ab");
        box->show();
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        scan("8901234");
        // Checked straight after the scan, with no wait: the scanned characters must be gone once
        // Enter was handled, and the text that stood there before must remain.
        EXPECT_EQ(box->text(), "Ab");
        ASSERT_TRUE(TestWindow::waitUntil([&] { return billLines() == QStringList{"Tea × 1"}; }));
    }
}

TEST_F(ScanToBillTest, AnUnknownCodeGivesOneNoticeAndCreateProductOpensTheEditorWithTheBarcode)
{
    for (const EntryKind& kind : entryKinds) {
        SCOPED_TRACE(kind.route);
        // The offset in the array gives each kind its own code, 5550000 for the sale and 5550001
        // for the purchase. A notice left from the first pass thus cannot be counted in the
        // second, and neither code has a product scripted.
        const QString code = QStringLiteral("555000%1").arg(&kind - entryKinds);
        ChoiceDialog* offer = scanToDialog(kind, code, "unknownBarcodeDialog");
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(noticesReading("No product with barcode " + code), 1);
        EXPECT_TRUE(billLines().isEmpty());

        QTest::mouseClick(findByAccessibleName<QPushButton>("Create product", offer), Qt::LeftButton);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreateProduct>() != nullptr; }));
        // The pointer form of any_cast gives null for an argument of another type instead of
        // throwing, so a wrong argument fails the next assertion.
        const auto* fresh = std::any_cast<NewProductArgs>(&opened.back().second);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->barcode, code);
        // The code is followed all the way: from the route argument into the form's data and then
        // into the visible box.
        EXPECT_EQ(window.top<CreateProduct>()->form().barCode, code);
        EXPECT_EQ(findByAccessibleName<QLineEdit>("Barcode", window.top<CreateProduct>())->text(), code);
    }
}

TEST_F(ScanToBillTest, ACodeOfTwoProductsLetsTheUserChooseOne)
{
    for (const EntryKind& kind : entryKinds) {
        SCOPED_TRACE(kind.route);
        ChoiceDialog* choice = scanToDialog(kind, "7777777", "barcodeChoiceDialog");
        ASSERT_NE(choice, nullptr);
        EXPECT_TRUE(billLines().isEmpty()) << "nothing before the choice";
        // A choice is named by its position from 1, the product's name and its price with two
        // decimals. Milk large is second in the scripted reply and costs 55, hence "2. Milk large,
        // ₹ 55.00".
        auto* second = findByAccessibleName<QPushButton>(QStringLiteral("2. Milk large, \u20B9 55.00"), choice);
        ASSERT_NE(second, nullptr);
        QTest::mouseClick(second, Qt::LeftButton);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return billLines() == QStringList{"Milk large × 1"}; }));
    }
}

TEST_F(ScanToBillTest, AScanWhileADialogIsOpenDoesNothingToTheBill)
{
    for (const EntryKind& kind : entryKinds) {
        SCOPED_TRACE(kind.route);
        ChoiceDialog* offer = scanToDialog(kind, "5550002", "unknownBarcodeDialog");
        ASSERT_NE(offer, nullptr);
        scan("8901234"); // lands on the dialog's focused "Not now"
        // A scan that is ignored leaves nothing to wait for, so posted events and pending replies
        // are worked off first. Otherwise a lookup that was merely late would pass as none.
        deliverPostedEvents();
        waitUntilRepliesRead();
        EXPECT_EQ(barcodeLookups("8901234"), 0);
        EXPECT_TRUE(billLines().isEmpty());
        ASSERT_EQ(findWindow<ChoiceDialog>("unknownBarcodeDialog"), offer) << "the scan's Enter pressed no choice";
        offer->reject();
        // The next pass looks for a dialog of the same name, so this one has to be gone before it
        // starts.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return !findWindow<ChoiceDialog>("unknownBarcodeDialog"); }));
    }
}

TEST_F(ScanToBillTest, KeysTypedAtAPersonsPaceStayAsTypedAndLookNothingUp)
{
    for (const EntryKind& kind : entryKinds) {
        SCOPED_TRACE(kind.route);
        Screen* entry = openEntry(kind);
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus(); // on the entry screen itself, a button not pressed by the Enter
        // At 150 ms a key, the digits and Enter must count as typing. They go to the entry screen
        // here and to a text box further down, and the lookup count at the end covers both.
        typeKeys("8901234", 150);
        QTest::mouseClick(findByAccessibleName<QPushButton>(kind.pickButton, entry), Qt::LeftButton);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<SearchProductListScreen>() != nullptr; }));
        auto* search = findByAccessibleName<QLineEdit>("Search", window.top<SearchProductListScreen>());
        ASSERT_NE(search, nullptr);
        search->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), search);
        typeKeys("8901234", 150);
        EXPECT_EQ(search->text(), "8901234");
        waitUntilRepliesRead();
        EXPECT_EQ(barcodeLookups("8901234"), 0);
    }
}

TEST_F(ScanToBillTest, TheScanBarcodeButtonLooksUpThePictureScannersCode)
{
    auto& scanner = installRecorder<RecordingBarcodeScanner, BarcodeScanner>();
    for (const EntryKind& kind : entryKinds) {
        SCOPED_TRACE(kind.route);
        Screen* entry = openEntry(kind);
        scanner.answer = "8901234";
        QTest::mouseClick(findByAccessibleName<QPushButton>("Scan barcode", entry), Qt::LeftButton);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return billLines() == QStringList{"Tea × 1"}; }));
        scanner.answer.clear(); // cancelled
        // The recorder counts scans across both passes, so the cancelled scan is recognised by the
        // count going up by one and not by a fixed number.
        const int scansBefore = scanner.scans;
        QTest::mouseClick(findByAccessibleName<QPushButton>("Scan barcode", entry), Qt::LeftButton);
        // Without this wait the unchanged bill and the single lookup could be seen before the
        // second scan had even run, and would prove nothing.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return scanner.scans == scansBefore + 1; }));
        waitUntilRepliesRead();
        EXPECT_EQ(barcodeLookups("8901234"), 1);
        EXPECT_EQ(billLines(), QStringList{"Tea × 1"});
    }
}

// Here the scanned code belongs in the focused box and is not taken back out as on the entry
// screens. Only the Enter that ends it is held back from Save.
TEST_F(ScanToBillTest, TheProductEditorKeepsAScannedCodeAndSavesOnlyOnAPersonsEnter)
{
    window.navigator.pushAsOnly("/create-product");
    auto* editor = window.top<CreateProduct>();
    ASSERT_NE(editor, nullptr);
    auto* save = findByAccessibleName<QPushButton>("Save", editor);
    auto* barcode = findByAccessibleName<QLineEdit>("Barcode", editor);
    ASSERT_TRUE(save && barcode);
    QSignalSpy saves(save, &QPushButton::clicked);
    barcode->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), barcode);
    scan("8901030865237");
    EXPECT_EQ(barcode->text(), "8901030865237");
    EXPECT_EQ(editor->form().barCode, "8901030865237");
    EXPECT_EQ(saves.count(), 0) << "the scanner's Enter";
    // Empty text sends Enter alone, at a pace no scanner keeps. The spy is not cleared in between,
    // so a count of 1 means that this key made the only click.
    typeKeys("", 400);
    EXPECT_EQ(saves.count(), 1) << "a person's Enter";
}
