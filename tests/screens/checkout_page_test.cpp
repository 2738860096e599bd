// The checkout screen: totals, the invoice number from the network time, the party search, the
// checks before "Save", the order sent, and what happens to the parked bill after each outcome.
#include "common/locator.h"
#include "common/service_settings.h"
#include "controls/custom_text_field.h"
#include "controls/form_field.h"
#include "controls/type_ahead_field.h"
#include "documents/till_documents.h"
#include "pages/checkout_page.h"
#include "pages/splash_screen.h"
#include "services/api_v1/reply.h"
#include "services/current_shop.h"
#include "stores/billing.h"
#include "stores/outbox.h"
#include "support/core/manual_network_time.h"
#include "support/core/platform_recorders.h"
#include "support/core/test_bills.h"
#include "support/ui/accessible_tree.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/scripted_screen_test.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QScopeGuard>
#include <algorithm>
#include <gtest/gtest.h>

using namespace test_bills;
using api::json;

namespace {

// Stands in for the till's documents, so that pressing "Share" leaves a record to inspect instead
// of opening anything.
struct RecordingTillDocuments : TillDocuments {
    void printKot(const KotPrintRequest&) override {}
    void shareInvoice(QWidget* screen, const InvoiceShareRequest& request) override
    {
        shared.emplace_back(screen, request);
    }
    // Holds copies of the requests, so a test can read them after the page's call has returned.
    std::vector<std::pair<QWidget*, InvoiceShareRequest>> shared;
};

// The invoice number is this time written as day, month, year, hour, minute and second: 5 January
// 2024, 13:45:12 gives "05012024134512". The numbers expected in the tests below all derive from
// it.
const QDateTime firstAnswer(QDate(2024, 1, 5), QTime(13, 45, 12));
const QByteArray salePath = "/api/v1/salesOrder/new";
const QByteArray purchasePath = "/api/v1/purchaseOrder/new";

// Parks a bill in the store, opens checkout on it in a test window and drives the page by
// accessible names, with a scripted server and a network time that answers when told to. The
// recorders are members, so they are installed before SetUp runs and before any page exists.
class CheckoutPageTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        SplashScreen::setDelay(std::chrono::hours(1)); // the first screen stays put
        window.navigator.pushAsOnly("/");
    }

    // Parks `bill` under "K1" and opens checkout for it.
    void open(OrderInputRef bill, OrderType kind = OrderType::sale)
    {
        parked = bill;
        if (kind == OrderType::sale)
            billing.addSalesBill(*bill, "K1");
        else
            billing.addPurchaseBill(*bill, "K1");
        const BillMap bills = kind == OrderType::sale ? billing.salesBilling() : billing.purchaseBilling();
        // Takes the reference held by the store and hands that same one to the page, so a test
        // sees through `parked` what the page writes into the bill.
        parked = bills.value("K1");
        window.navigator.push("/checkout", CheckoutPageArgs{.orderType = kind, .orderInput = parked, .billId = "K1"});
        // A failed ASSERT leaves open() but not the test that called it.
        ASSERT_TRUE(page());
    }
    // Looks on both sides, so a test need not say whether it parked a sale or a purchase.
    bool parkedStill() const
    {
        return billing.salesBilling().contains("K1") || billing.purchaseBilling().contains("K1");
    }

    // Looked up anew on each call, because the page goes away when it is popped; the result is
    // then null, which tests use to see that checkout has closed.
    CheckoutPage* page() const { return window.top<CheckoutPage>(); }
    QLineEdit* box(const QString& name) const { return findByAccessibleName<QLineEdit>(name, page()); }
    // Climbs from the inner control to the form field around it, which holds the error text. An
    // empty result means a field without an error, and "no field" keeps a failed climb from
    // passing as that.
    QString messageUnder(QWidget* control) const
    {
        for (QWidget* up = control; up; up = up->parentWidget())
            if (auto* field = qobject_cast<FormField*>(up))
                return field->errorText();
        return "no field";
    }
    void chooseMode(const QString& mode)
    {
        auto* modes = findByAccessibleName<QComboBox>("Mode of payment", page());
        modes->setCurrentIndex(modes->findText(mode));
        // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the
        // signal is sent by hand to make this count as one.
        Q_EMIT modes->activated(modes->currentIndex());
    }
    void click(const QString& name)
    {
        QTest::mouseClick(findByAccessibleName<QAbstractButton>(name, page()), Qt::LeftButton);
    }
    // Also tells whether the page is busy: while an order is on its way the form is hidden behind
    // the progress indicator.
    bool formShown() const { return box("Party") && box("Party")->isVisible(); }
    QStringList labelTexts() const
    {
        QStringList texts;
        for (auto* label : page()->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    }

    // Initialised after the base class, so `window` already exists when `billing` is taken from
    // it.
    ManualNetworkTime& time = installRecorder<ManualNetworkTime, NetworkTime>();
    RecordingTillDocuments& documents = installRecorder<RecordingTillDocuments, TillDocuments>();
    Billing& billing = window.scope.billing();
    OrderInputRef parked;
};

} // namespace

TEST_F(CheckoutPageTest, ShowsTheTotalsOfTheBillsSide)
{
    // In both cases the grand total is sub total plus tax: 250.00 + 36.00 = 286.0 for the sale and
    // 193.38 + 27.62 = 221.0 for the purchase. The same bill gives different figures because each
    // side uses its own.
    struct Case {
        OrderType kind;
        QStringList shown; // title, then the totals card
    };
    const std::vector<Case> cases = {
        {OrderType::sale, {"3 products", "₹ 286.0", "₹ 250.00", "₹ 36.00", "₹ 0", "₹ 286.0"}},
        {OrderType::purchase, {"3 products", "₹ 221.0", "₹ 193.38", "₹ 27.62", "₹ 0", "₹ 221.0"}},
    };
    for (const Case& shown : cases) {
        open(twoLineBill(), shown.kind);
        const QStringList texts = labelTexts();
        for (const QString& text : shown.shown)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts.contains("Grand Total") && texts.contains("Sub Total") && texts.contains("Tax GST"));
        // Closes this checkout, so that the next round's page is the one on top.
        window.navigator.pop();
    }
}

TEST_F(CheckoutPageTest, TheFormIsUsableAtOnceAndOnlySaveWaitsForTheNetworkTime)
{
    open(twoLineBill());
    EXPECT_TRUE(formShown());
    EXPECT_TRUE(box("Party")->isEnabled());
    EXPECT_EQ(time.asked(), 1);
    EXPECT_EQ(page()->invoiceNumber(), "");
    // With a mode chosen, the missing invoice number is the one thing left to hold "Save" back.
    chooseMode("Cash");
    click("Save");
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(server.received().isEmpty()) << "no number yet: nothing is sent";
    EXPECT_TRUE(formShown());

    server.answer(salePath, {.status = 201, .body = R"({"success":true})"});
    time.answer(firstAnswer);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return page()->invoiceNumber() == "05012024134512"; }));
    // 61 seconds after 13:45:12 is 13:46:13, so both the minute and the second in the number must
    // change, to "05012024134613".
    time.answer(firstAnswer.addSecs(61)); // a new size asks again, and the answer replaces the number
    window.navigator.resize(window.navigator.size() + QSize(10, 10));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return page()->invoiceNumber() == "05012024134613"; }));
    // A lower bound, since one resize may reach the page as more than one size change.
    EXPECT_GE(time.asked(), 2);
    click("Save");
    ASSERT_TRUE(server.waitForRequest(salePath));
    // Compares the whole body with the map built from the parked bill, which also proves that the
    // later number was the one sent.
    EXPECT_EQ(json::parse(server.received().last().body.toStdString()), parked->toSaleOrderMap("05012024134613"));
}

TEST_F(CheckoutPageTest, SaveChecksTheModeAndTheCreditParty)
{
    // Answered before the page opens, so the number does not hold up the saves and the form checks
    // alone decide.
    time.answer(firstAnswer);
    open(twoLineBill());
    click("Save");
    auto* modes = findByAccessibleName<QComboBox>("Mode of payment", page());
    EXPECT_EQ(messageUnder(modes), "Please select a mode of payment");

    chooseMode("Credit");
    EXPECT_EQ(parked->modeOfPayment, "Credit") << "a choice goes into the bill at once";
    click("Save");
    // The second try clears the message under the mode and moves on to the party: a credit order
    // needs one, while the cash order below goes out without.
    EXPECT_EQ(messageUnder(modes), "");
    EXPECT_EQ(messageUnder(box("Party")), "Please select a party for credit order");

    chooseMode("Cash");
    server.answer(salePath, {.status = 201, .body = R"({"success":true})"});
    click("Save");
    ASSERT_TRUE(server.waitForRequest(salePath));
    // Compares the complete list of requests, so an order sent by either of the two refused tries
    // would show up as an extra entry.
    EXPECT_EQ(server.receivedTargets(), QStringList({QString(salePath)})) << "the refused tries sent nothing";
    // A bill without a party still sends the key, with null as its value.
    EXPECT_TRUE(json::parse(server.received().last().body.toStdString())["party"].is_null());
}

TEST_F(CheckoutPageTest, TypingSearchesPartiesOfTheBillsKindAndPickingOneSetsTheBillsParty)
{
    // Scripted by path without a query, so one answer serves both the customer search and the
    // supplier search.
    server.answer("/api/v1/party/search",
                  {.body = R"({"allParty":[{"_id":"64f0c0ffee0000000000000a","name":"Asha Traders",
                              "createdAt":"2024-01-05T10:00:00.000Z"}]})"});
    for (const OrderType kind : {OrderType::sale, OrderType::purchase}) {
        open(twoLineBill(), kind);
        auto* field = page()->findChild<TypeAheadField*>();
        // The server's list keeps growing over both rounds, so the check compares with the count
        // at this point rather than with zero.
        const qsizetype before = server.received().size();
        box("Party")->setFocus();
        QTest::keyClicks(box("Party"), "9876");
        ASSERT_TRUE(waitUntilRepliesRead());
        EXPECT_EQ(server.received().size(), before) << "a number is never searched";

        box("Party")->clear();
        QTest::keyClicks(box("Party"), "As");
        // Waits for the suggestions rather than for the request, as they appear only after the
        // reply has been read.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return field->suggestionTexts() == QStringList({"Asha Traders"}); }));
        const QString kindText = kind == OrderType::sale ? "customer" : "supplier";
        EXPECT_TRUE(server.receivedTargets().last().endsWith("searchQuery=As&limit=10&type=" + kindText))
            << server.receivedTargets().last().toStdString();
        EXPECT_FALSE(parked->party) << "only picking sets the party";

        QAbstractItemView* list = field->suggestionList();
        // The list must be on screen before the click, because the place of its first row is read
        // from its layout.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return list->isVisible(); }));
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(parked->party);
        EXPECT_EQ(parked->party->id, "64f0c0ffee0000000000000a");
        EXPECT_EQ(box("Party")->text(), "Asha Traders");
        // The text now reads "Asha Traders Ltd", which matches no party's name, yet the bill stays
        // tied to the id picked before.
        QTest::keyClicks(box("Party"), " Ltd");
        ASSERT_TRUE(waitUntilRepliesRead());
        EXPECT_EQ(parked->party->id, "64f0c0ffee0000000000000a") << "editing the text keeps the party";
        window.navigator.pop();
    }
}

TEST_F(CheckoutPageTest, TheSuggestionsAreInTheAccessibilityTreeAndDownThenEnterPicksTheHighlightedOne)
{
    // Two parties with different ids, so that the id in the bill shows which row was picked.
    server.answer("/api/v1/party/search", {.body = R"({"allParty":[
                      {"_id":"64f0c0ffee0000000000000a","name":"Asha Traders","createdAt":"2024-01-05T10:00:00.000Z"},
                      {"_id":"64f0c0ffee0000000000000b","name":"Asha Stores","createdAt":"2024-01-05T10:00:00.000Z"}]})"});
    open(twoLineBill(), OrderType::sale);
    box("Party")->setFocus();
    QTest::keyClicks(box("Party"), "As");
    auto* field = page()->findChild<TypeAheadField*>();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return field->suggestionTexts().size() == 2; }));
    // The accessible list is waited for separately, as it may follow the field's own suggestion
    // texts a little later.
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        return accessibleListEntries("Party suggestions").first.contains("Asha Stores");
    })) << accessibleListEntries("Party suggestions").first.join(", ").toStdString();
    // The second part of the pair is the selected entry. It is empty at first, so the first Down
    // lands on "Asha Traders" and the second on "Asha Stores".
    EXPECT_EQ(accessibleListEntries("Party suggestions"),
              std::pair(QStringList({"Asha Traders", "Asha Stores"}), QString()));

    QTest::keyClick(box("Party"), Qt::Key_Down);
    QTest::keyClick(box("Party"), Qt::Key_Down);
    EXPECT_EQ(accessibleListEntries("Party suggestions").second, "Asha Stores")
        << "what Enter would pick reads as selected";
    QTest::keyClick(box("Party"), Qt::Key_Up);
    EXPECT_EQ(accessibleListEntries("Party suggestions").second, "Asha Traders");
    EXPECT_TRUE(box("Party")->hasFocus()) << "the keyboard stays in the field";

    // The highlight went down twice and up once, so Enter has to pick the first party, the one
    // whose id ends in "a".
    QTest::keyClick(box("Party"), Qt::Key_Return);
    ASSERT_TRUE(parked->party);
    EXPECT_EQ(parked->party->id, "64f0c0ffee0000000000000a");
    EXPECT_EQ(box("Party")->text(), "Asha Traders");
    EXPECT_TRUE(accessibleListEntries("Party suggestions").first.isEmpty()) << "the list goes once one is picked";
}

// Escape closes the innermost open list first: the screen and what was typed stay.
TEST_F(CheckoutPageTest, EscapeClosesTheOpenListBeforeTheScreen)
{
    server.answer("/api/v1/party/search", {.body = R"({"allParty":[
                      {"_id":"64f0c0ffee0000000000000a","name":"Asha Traders","createdAt":"2024-01-05T10:00:00.000Z"}]})"});
    open(twoLineBill(), OrderType::sale);
    box("Party")->setFocus();
    QTest::keyClicks(box("Party"), "As");
    auto* field = page()->findChild<TypeAheadField*>();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return field->suggestionTexts().size() == 1; }));
    ASSERT_FALSE(accessibleListEntries("Party suggestions").first.isEmpty());
    // The key goes to the text box, which keeps the focus while the suggestions are open.
    QTest::keyClick(box("Party"), Qt::Key_Escape);
    EXPECT_TRUE(accessibleListEntries("Party suggestions").first.isEmpty()) << "the suggestions closed";
    ASSERT_TRUE(page()) << "the screen stayed";
    EXPECT_EQ(box("Party")->text(), "As");

    auto* modes = page()->findChild<QComboBox*>();
    ASSERT_NE(modes, nullptr);
    modes->setFocus();
    modes->showPopup();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return modes->view()->isVisible(); }));
    // An open combo box shows its entries in a popup of its own, so here Escape is sent to that
    // view instead of the box.
    QTest::keyClick(modes->view(), Qt::Key_Escape);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !modes->view()->isVisible(); }));
    ASSERT_TRUE(page()) << "the screen stayed";
    EXPECT_EQ(box("Party")->text(), "As");

    // The same key on the closed combo box is left for the screen, which then goes back.
    QTest::keyClick(modes, Qt::Key_Escape);
    EXPECT_FALSE(page()) << "with nothing open, Escape goes back";
}

TEST_F(CheckoutPageTest, AnAnswerForTextTypedEarlierNeverReplacesTheSuggestionsForTheLatestText)
{
    // Both answers carry the same id and differ in name alone, so the name shown tells which
    // answer filled the list.
    const auto partyNamed = [](const char* name) {
        return QByteArray(R"({"allParty":[{"_id":"64f0c0ffee0000000000000a","name":")") + name
            + R"(","createdAt":"2024-01-05T10:00:00.000Z"}]})";
    };
    // Scripted with the full query to give each text its own answer: the one for "A" is held back
    // 500 ms and so arrives after the one for "As".
    server.answer("/api/v1/party/search?searchQuery=A&limit=10&type=customer",
                  {.body = partyNamed("Anand"), .delayMs = 500});
    server.answer("/api/v1/party/search?searchQuery=As&limit=10&type=customer", {.body = partyNamed("Asha")});
    open(twoLineBill());
    auto* field = page()->findChild<TypeAheadField*>();
    box("Party")->setFocus();
    QTest::keyClicks(box("Party"), "A");
    QTest::keyClicks(box("Party"), "s");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return field->suggestionTexts() == QStringList({"Asha"}); }));
    // Lets the late answer for "A" come in before the list is checked again; without this wait the
    // test would end before the case it is about.
    ASSERT_TRUE(waitUntilRepliesRead());
    // Both texts were really searched, so there was an older answer that could have done harm.
    EXPECT_EQ(server.received().size(), 2);
    EXPECT_EQ(field->suggestionTexts(), QStringList({"Asha"}));
}

TEST_F(CheckoutPageTest, BuyerDetailsGoIntoTheBillAndStayWhenTheSwitchIsTurnedOff)
{
    time.answer(firstAnswer);
    open(twoLineBill());
    EXPECT_FALSE(box("Receiver name")->isVisible());
    // The trailing space is part of the button's accessible name.
    click("Bill to: ");
    ASSERT_TRUE(box("Receiver name")->isVisible());
    const std::vector<std::pair<QString, QString>> typed = {
        {"Receiver name", "Ravi"},
        {"Business name", "Ravi Stores"},
        {"Business address", "12 MG Road"},
        {"GSTIN", "29ABCDE1234F1Z5"},
    };
    for (const auto& [name, text] : typed)
        QTest::keyClicks(box(name), text);
    // The details are in the bill before any save: typing alone writes them.
    EXPECT_EQ(parked->reciverName, "Ravi");
    EXPECT_EQ(parked->businessName, "Ravi Stores");
    EXPECT_EQ(parked->businessAddress, "12 MG Road");
    EXPECT_EQ(parked->gst, "29ABCDE1234F1Z5");

    click("Bill to: ");
    // Turning the switch off hides the boxes but clears nothing, so the order sent below still
    // carries the receiver and the GSTIN.
    EXPECT_FALSE(box("Receiver name")->isVisible());
    chooseMode("UPI");
    server.answer(salePath, {.status = 201, .body = R"({"success":true})"});
    click("Save");
    ASSERT_TRUE(server.waitForRequest(salePath));
    const json sent = json::parse(server.received().last().body.toStdString());
    EXPECT_EQ(sent["reciverName"], "Ravi");
    EXPECT_EQ(sent["gst"], "29ABCDE1234F1Z5");
    EXPECT_EQ(sent["modeOfPayment"], "UPI");
}

TEST_F(CheckoutPageTest, ShareHandsTheBillAndItsFiguresToTheShareMenuWithoutAValidForm)
{
    time.answer(firstAnswer);
    open(twoLineBill());
    // The share request carries the invoice number, so the test waits until the page has one.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page()->invoiceNumber().isEmpty(); }));
    click("Share");
    // No mode of payment was chosen, which would stop "Save" but does not stop sharing.
    ASSERT_EQ(documents.shared.size(), 1u);
    const auto& [screen, request] = documents.shared[0];
    EXPECT_EQ(screen, page());
    // Compares the references: the share menu gets the parked bill itself and the figures beside
    // it as text, in the same form as on the totals card.
    EXPECT_EQ(request.bill, parked);
    EXPECT_EQ(request.orderType, OrderType::sale);
    EXPECT_EQ(request.invoiceNumber, "05012024134512");
    EXPECT_EQ(request.subTotal, "250.00");
    EXPECT_EQ(request.taxGst, "36.00");
    EXPECT_EQ(request.grandTotal, "286.0");
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(CheckoutPageTest, AnAcceptedOrderLeavesTheStoreThenTheScreensCloseToTheFirst)
{
    time.answer(firstAnswer);
    // With a screen in between, the test can tell closing back to the first screen from merely
    // going back one step.
    window.navigator.push("/create_expense"); // a screen between the first one and checkout
    open(twoLineBill(), OrderType::purchase);
    chooseMode("Cash");
    // The delay leaves time to look at the page while the order is still unanswered.
    server.answer(purchasePath, {.status = 201, .body = R"({"success":true})", .delayMs = 300});
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page()->invoiceNumber().isEmpty(); }));
    click("Save");
    ASSERT_TRUE(server.waitForRequest(purchasePath));
    EXPECT_FALSE(formShown()) << "a progress indicator while the order is on its way";
    EXPECT_TRUE(parkedStill()) << "the bill stays until the order is accepted";

    // The notice marks the moment of acceptance. The bill has left the store by then, but the
    // three screens are still open, so the routes must be read right after this wait.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_FALSE(parkedStill());
    EXPECT_EQ(window.notices(),
              (std::vector<std::pair<NoticeKind, QString>>{{NoticeKind::success, "Order was created successfully"}}));
    EXPECT_EQ(window.routes(), QStringList({"/", "/create_expense", "/checkout"})) << "the screens wait 400 ms";
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList({"/"}); }));
}

TEST_F(CheckoutPageTest, ARefusedOrderKeepsTheBillAndSavingAgainSendsTheSameNumberAndKey)
{
    time.answer(firstAnswer);
    open(twoLineBill());
    click("Bill to: ");
    QTest::keyClicks(box("Receiver name"), "Ravi");
    chooseMode("Cash");
    // A refusal with a message is an answer, unlike a failed connection: its text goes to the user
    // as it stands, and the order is not offered for later.
    server.answer(
        salePath,
        {.status = 409, .body = R"({"message":"Invoice number 05012024134512 belongs to another sale order"})"});
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page()->invoiceNumber().isEmpty(); }));
    click("Save");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.notices(),
              (std::vector<std::pair<NoticeKind, QString>>{
                  {NoticeKind::error, "Invoice number 05012024134512 belongs to another sale order"}}));
    // The progress indicator gives way to the form again, with what the user typed and chose still
    // in it.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return formShown(); }));
    EXPECT_TRUE(parkedStill());
    EXPECT_FALSE(findByAccessibleName<QPushButton>("Send later", page())->isVisible())
        << "an order the server refused in its own words is never kept for later";
    EXPECT_EQ(box("Receiver name")->text(), "Ravi");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Mode of payment", page())->currentText(), "Cash");

    time.answer(firstAnswer.addSecs(30));
    // On a bill not yet sent, a new size asks for the time again and replaces the number. Here the
    // count must stay at 1, even though an answer 30 seconds later is ready.
    window.navigator.resize(window.navigator.size() + QSize(10, 10));
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(time.asked(), 1) << "a bill that went out keeps its number";
    EXPECT_EQ(page()->invoiceNumber(), "05012024134512");
    // The second try is answered with 200 instead of 201, and the page takes that as accepted too.
    server.answer(salePath, {.status = 200, .body = R"({"success":true})"});
    click("Save");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !parkedStill(); }));
    const auto& sent = server.received();
    ASSERT_EQ(sent.size(), 2);
    // The same body under the same key is what lets the server recognise the retry as the first
    // order and not book it twice.
    EXPECT_EQ(sent[0].body, sent[1].body);
    EXPECT_FALSE(sent[0].headers.value("idempotency-key").isEmpty());
    EXPECT_EQ(sent[0].headers.value("idempotency-key"), sent[1].headers.value("idempotency-key"));
}

TEST_F(CheckoutPageTest, ThePlusAtThePartyFieldOpensTheEditorForTheKindOfTheBill)
{
    open(twoLineBill(), OrderType::purchase);
    click("Create party");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes().last() == "/create_party"; }));
}

TEST_F(CheckoutPageTest, AnUnansweredPurchaseIsSentLaterWithItsVeryRequestAndHomeListsIt)
{
    // The outbox is opened for a shop first, as in the other tests that keep an order for later.
    window.scope.outbox().openShop("owner@shop.in");
    time.answer(firstAnswer);
    open(twoLineBill(), OrderType::purchase);
    chooseMode("Cash");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page()->invoiceNumber().isEmpty(); }));
    // From here on the scripted server is out of reach, so "Save" ends without any answer, which
    // is the case that offers "Send later".
    settings::setApiRootUrl(refusingRootUrl());
    click("Save");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return formShown(); }));
    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return findByAccessibleName<QPushButton>("Send later", page())->isVisible(); }));
    EXPECT_TRUE(parkedStill());
    click("Send later");
    EXPECT_FALSE(parkedStill());
    EXPECT_EQ(window.noticeTexts().back(),
              "The purchase is kept on this till and will be sent when the server answers");
    ASSERT_EQ(window.scope.outbox().entries().size(), 1u);
    const OutboxEntry& kept = window.scope.outbox().entries()[0];
    EXPECT_EQ(kept.kind, OrderType::purchase);
    // The path is kept without "/api/v1", which belongs to the root address and not to the order.
    EXPECT_EQ(kept.path, "/purchaseOrder/new");
    EXPECT_EQ(kept.invoiceNumber, "05012024134512");
    // Compared as text, so the order of the fields and the way numbers are written have to match
    // as well.
    EXPECT_EQ(kept.body.dump(), parked->toPurchaseOrderMap("05012024134512").dump());
    // The kept entry reuses the key stored in the bill's submission, so the later sending counts
    // as the same order as the unanswered one.
    EXPECT_EQ(kept.key.toStdString(), parked->submission->key.toMap()["key"].get<std::string>());

    settings::setApiRootUrl(server.rootUrl());
    answerAsSignedIn(server);
    // Home tries to send what is waiting, so an accepting answer here would empty the list before
    // it could be read.
    server.answer(purchasePath, {.status = 503, .body = R"({"message":"busy"})"}); // it stays waiting
    HomePage* home = openHome(window);
    QPushButton* waiting = nullptr;
    for (auto* button : home->findChildren<QPushButton*>())
        if (button->accessibleName() == "1 waiting" && button->isVisible())
            waiting = button;
    ASSERT_NE(waiting, nullptr);
    QTest::mouseClick(waiting, Qt::LeftButton);
    QTableWidget* list = nullptr;
    // The lambda also stores the table it finds, so `list` is set once the wait succeeds.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return (list = home->findChild<QTableWidget*>("waitingSales")); }));
    ASSERT_EQ(list->rowCount(), 1);
    QStringList row;
    // The four columns are invoice number, mode of payment, total and state.
    for (int column = 0; column < 4; ++column)
        row << list->item(0, column)->text();
    EXPECT_EQ(row, (QStringList{"05012024134512", "Cash", "₹ " + kept.total, "Waiting"}));
}

TEST_F(CheckoutPageTest, ABillChangedAfterAnUnansweredSaveIsNotKeptAsTheOldRequest)
{
    window.scope.outbox().openShop("owner@shop.in");
    time.answer(firstAnswer);
    open(twoLineBill());
    chooseMode("Cash");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page()->invoiceNumber().isEmpty(); }));
    settings::setApiRootUrl(refusingRootUrl());
    click("Save");
    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return findByAccessibleName<QPushButton>("Send later", page())->isVisible(); }));
    // The bill now says UPI while the unanswered request said Cash. Keeping either would be wrong:
    // the old request no longer matches the bill, and the new one was never sent under that key.
    chooseMode("UPI");
    click("Send later");
    EXPECT_TRUE(window.scope.outbox().entries().empty()) << "the request that went out said Cash";
    EXPECT_TRUE(parkedStill());
    EXPECT_EQ(window.noticeTexts().back(), "The bill has changed since Save: press Save to send it as it is now");
    // The offer goes away with the refusal, so the way on is "Save", which sends the bill in its
    // present state.
    EXPECT_FALSE(findByAccessibleName<QPushButton>("Send later", page())->isVisible());
    EXPECT_EQ(findByAccessibleName<QComboBox>("Mode of payment", page())->currentText(), "UPI");
}

TEST_F(CheckoutPageTest, ASaveLongWithoutAnAnswerOffersSendLaterBesideTheProgressAndKeepsThatVeryOrder)
{
    CheckoutPage::setSendLaterDelay(std::chrono::milliseconds(600));
    // The delay is static and outlives the page, so the guard puts it back even when an ASSERT
    // leaves the test early.
    const auto restore = qScopeGuard([] { CheckoutPage::setSendLaterDelay(CheckoutPage::defaultSendLaterDelay); });
    window.scope.outbox().openShop("owner@shop.in");
    time.answer(firstAnswer);
    open(twoLineBill());
    chooseMode("Cash");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page()->invoiceNumber().isEmpty(); }));
    // 2500 ms is well beyond the 600 ms after which "Send later" appears, so the click below falls
    // while the request is still open.
    server.answer(salePath, {.status = 201, .body = R"({"success":true})", .delayMs = 2500}); // slow to answer
    auto* sendLater = findByAccessibleName<QPushButton>("Send later", page());
    click("Save");
    EXPECT_FALSE(sendLater->isVisible()) << "not offered at once";
    ASSERT_TRUE(server.waitForRequest(salePath));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return sendLater->isVisible(); }));
    EXPECT_FALSE(formShown()) << "offered beside the progress indicator while the request runs on";
    click("Send later");

    EXPECT_FALSE(parkedStill());
    EXPECT_EQ(window.noticeTexts().back(), "The sale is kept on this till and will be sent when the server answers");
    ASSERT_EQ(window.scope.outbox().entries().size(), 1u);
    // A copy and not a reference, because the outbox drops the entry once it is sent and the key
    // is needed after that.
    const OutboxEntry kept = window.scope.outbox().entries()[0];
    const auto& first = server.received()[0];
    // Key and body equal those of the request still running, so whichever of the two reaches the
    // server second is a repeat and not a new order.
    EXPECT_EQ(kept.key, first.headers.value("idempotency-key"));
    EXPECT_EQ(QByteArray::fromStdString(kept.body.dump()), first.body);
    EXPECT_EQ(kept.invoiceNumber, "05012024134512");

    // The shop signs in: the outbox sends that very order; the late answer of the first changes nothing.
    server.answer(salePath, {.status = 201, .body = R"({"success":true})"});
    answerAsSignedIn(server);
    openHome(window);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.scope.outbox().entries().empty(); }));
    // Gives the slow first answer time to arrive, since its effect on the screens is what the last
    // check is about.
    ASSERT_TRUE(waitUntilRepliesRead());
    // Two sendings are expected, the page's own and the outbox's, with identical bodies.
    const QList<QByteArray> sent = server.bodiesSentTo(salePath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_EQ(server.received().last().headers.value("idempotency-key"), kept.key);
    const std::vector<QString> shown = window.noticeTexts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Order was created successfully"), 0)
        << "the screen that sent it first has let it go";
}

namespace {

// The shop's state as the home screen last read it, for one test.
class ShopInState {
public:
    // The shop's state lives in the shared locator and not in the window, so it is set before
    // checkout opens and would otherwise carry over into later tests.
    explicit ShopInState(std::optional<QString> code) { locator.get<CurrentShop>().setStateCode(std::move(code)); }
    // Puts back "no state known", which the test without a state relies on.
    ~ShopInState() { locator.get<CurrentShop>().setStateCode(std::nullopt); }
};

// Gives null when the page has no such box, which is how a purchase is told from a sale below.
QComboBox* placeOfSupply(QWidget* page)
{
    return findByAccessibleName<QComboBox>("Place of supply", page);
}

void choose(QComboBox* box, const QString& entry)
{
    box->setCurrentIndex(box->findText(entry));
    // Sent by hand as in chooseMode(), since setCurrentIndex() alone does not count as the user's
    // choice.
    Q_EMIT box->activated(box->currentIndex());
}

// Climbs to the text field around the box. A note is kept apart from the error that messageUnder()
// reads: it advises the user and does not stop "Save".
QString noteUnder(QLineEdit* box)
{
    for (QWidget* up = box; up; up = up->parentWidget())
        if (auto* field = qobject_cast<CustomTextField*>(up))
            return field->noteText();
    return "no field";
}

} // namespace

TEST_F(CheckoutPageTest, AWrongGstinIsNotedUnderItsBoxAndTheBillIsStillSavedWithItAsTyped)
{
    time.answer(firstAnswer);
    open(twoLineBill());
    click("Bill to: ");
    QTest::keyClicks(box("GSTIN"), "29aagcb7383j1z4");
    EXPECT_EQ(noteUnder(box("GSTIN")), "Check the GSTIN: write its letters as capitals");
    EXPECT_EQ(box("GSTIN")->accessibleDescription(), "Check the GSTIN: write its letters as capitals");
    box("GSTIN")->clear();
    // Differs from the number accepted below in its last character alone, 5 instead of 4, so only
    // the check character can give it away.
    QTest::keyClicks(box("GSTIN"), "29AAGCB7383J1Z5");
    EXPECT_EQ(noteUnder(box("GSTIN")),
              "Check the GSTIN: its last character does not match the others; a character may be mistyped");
    box("GSTIN")->clear();
    QTest::keyClicks(box("GSTIN"), "29AAGCB7383J1Z4");
    EXPECT_EQ(noteUnder(box("GSTIN")), "");
    // Nine digits typed after the 15 characters would make 24; the box stops at 20, so just
    // "12345" gets in.
    QTest::keyClicks(box("GSTIN"), "123456789");
    EXPECT_EQ(box("GSTIN")->text(), "29AAGCB7383J1Z412345") << "no more than the web service keeps";
    EXPECT_EQ(noteUnder(box("GSTIN")), "Check the GSTIN: a GSTIN has 15 characters, this one 20");

    chooseMode("Cash");
    server.answer(salePath, {.status = 201, .body = R"({"success":true})"});
    click("Save");
    ASSERT_TRUE(server.waitForRequest(salePath));
    const json sent = json::parse(server.received().last().body.toStdString());
    // The note was still showing when "Save" was pressed, yet the order went out with all 20
    // characters.
    EXPECT_EQ(sent["gst"], "29AAGCB7383J1Z412345");
}

TEST_F(CheckoutPageTest, ThePlaceOfSupplyIsTheShopsStateThenTheBuyersAndTheUsersChoiceIsSent)
{
    const ShopInState shop("27");
    time.answer(firstAnswer);
    open(twoLineBill());
    click("Bill to: ");
    QComboBox* place = placeOfSupply(page());
    ASSERT_TRUE(place);
    EXPECT_TRUE(place->isVisible());
    EXPECT_EQ(place->count(), 39);
    EXPECT_EQ(place->currentText(), "27 - Maharashtra");
    EXPECT_EQ(parked->placeOfSupply, "27");

    // The first two digits of a GSTIN are its state code, so 29 moves the place from the shop's 27
    // to Karnataka.
    QTest::keyClicks(box("GSTIN"), "29AAGCB7383J1Z4");
    EXPECT_EQ(place->currentText(), "29 - Karnataka");
    // From here on the place is the user's own choice, which ranks above both the shop's state and
    // the buyer's GSTIN.
    choose(place, "33 - Tamil Nadu");
    EXPECT_EQ(parked->placeOfSupply, "33");
    // Changes the last character from 4 to 5. The GSTIN is edited but still begins with 29, and
    // that must not bring Karnataka back.
    QTest::keyClick(box("GSTIN"), Qt::Key_Backspace);
    QTest::keyClicks(box("GSTIN"), "5"); // the same state, mistyped further on
    EXPECT_EQ(place->currentText(), "33 - Tamil Nadu") << "the user's choice stands";

    chooseMode("UPI");
    server.answer(salePath, {.status = 201, .body = R"({"success":true})"});
    click("Save");
    ASSERT_TRUE(server.waitForRequest(salePath));
    EXPECT_EQ(json::parse(server.received().last().body.toStdString())["placeOfSupply"], "33");
}

TEST_F(CheckoutPageTest, ThePickedPartysStoredGstinNamesThePlaceOfSupply)
{
    const ShopInState shop("27");
    // The party carries a stored GSTIN that begins with 24, and nothing is typed into the GSTIN
    // box, so the new place can come from the picked party alone.
    server.answer("/api/v1/party/search",
                  {.body = R"({"allParty":[{"_id":"64f0c0ffee0000000000000a","name":"Asha Traders",
                              "gstin":"24AAACC1206D1ZM","createdAt":"2024-01-05T10:00:00.000Z"}]})"});
    open(twoLineBill());
    click("Bill to: ");
    auto* field = page()->findChild<TypeAheadField*>();
    box("Party")->setFocus();
    QTest::keyClicks(box("Party"), "As");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return field->suggestionTexts() == QStringList({"Asha Traders"}); }));
    QTest::keyClick(box("Party"), Qt::Key_Down);
    QTest::keyClick(box("Party"), Qt::Key_Return);
    ASSERT_TRUE(parked->party);
    // Picking the party replaces the shop's 27, which had been filled in when the page opened.
    EXPECT_EQ(placeOfSupply(page())->currentText(), "24 - Gujarat");
    EXPECT_EQ(parked->placeOfSupply, "24");
}

TEST_F(CheckoutPageTest, WithoutAStateNothingIsChosenAndAPurchaseHasNoPlaceOfSupply)
{
    time.answer(firstAnswer);
    open(twoLineBill());
    click("Bill to: ");
    // With neither a shop state nor a GSTIN, the box stays empty instead of falling on its first
    // entry.
    EXPECT_EQ(placeOfSupply(page())->currentIndex(), -1);
    chooseMode("Cash");
    server.answer(salePath, {.status = 201, .body = R"({"success":true})"});
    click("Save");
    ASSERT_TRUE(server.waitForRequest(salePath));
    // The key is left out altogether, unlike the party, which is sent as null when there is none.
    EXPECT_FALSE(json::parse(server.received().last().body.toStdString()).contains("placeOfSupply"))
        << "the web service takes the shop's state";
    // The accepted sale closes its screens after a short wait. The purchase is opened after that,
    // so the closing cannot take the new page with it.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page(); }));

    // Both sources of a place are present now, the shop's state and a GSTIN, so it is the kind of
    // the bill that keeps it unset.
    const ShopInState shop("27");
    open(twoLineBill(), OrderType::purchase);
    click("Bill to: ");
    EXPECT_EQ(placeOfSupply(page()), nullptr);
    QTest::keyClicks(box("GSTIN"), "29AAGCB7383J1Z4");
    EXPECT_FALSE(parked->placeOfSupply);
}

TEST_F(CheckoutPageTest, ASaleSentLaterKeepsItsPlaceOfSupplyInTheOutbox)
{
    const ShopInState shop("27");
    window.scope.outbox().openShop("owner@shop.in");
    time.answer(firstAnswer);
    open(twoLineBill());
    click("Bill to: ");
    // Moves the place from the shop's 27 to 29, so the value found in the outbox shows that the
    // bill's own place was kept.
    QTest::keyClicks(box("GSTIN"), "29AAGCB7383J1Z4");
    chooseMode("Cash");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !page()->invoiceNumber().isEmpty(); }));
    settings::setApiRootUrl(refusingRootUrl());
    // The address is a setting outside the page, so it is put back even if an ASSERT ends the test
    // early.
    const auto restore = qScopeGuard([&] { settings::setApiRootUrl(server.rootUrl()); });
    click("Save");
    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return findByAccessibleName<QPushButton>("Send later", page())->isVisible(); }));
    click("Send later");
    ASSERT_EQ(window.scope.outbox().entries().size(), 1u);
    // Read from the kept body itself, which is what the outbox will send later without the
    // checkout page.
    EXPECT_EQ(window.scope.outbox().entries()[0].body["placeOfSupply"], "29");
}
