/*
 * Exercises the party screens against a real server: listing, adding, editing and deleting
 * parties, and recording money received from or given to a customer. The fixture seeds one
 * customer owing 1000 and one supplier, and its helpers click and type as a user does, then wait
 * for the screen to settle. Most checks come in pairs, what the screen shows and what the API
 * reads back, so a change that never reached the server is caught. Helpers that touch a list or
 * the credit entries need the matching page on top.
 */
#include "controls/amount_sheet.h"
#include "common/service_settings.h"
#include "controls/credit_entry_list.h"
#include "controls/parties_list_view.h"
#include "models/input/product_form_input.h"
#include "models/party.h"
#include "pages/create_party_page.h"
#include "pages/party_credit_page.h"
#include "pages/party_list_page.h"
#include "services/api_v1/api_v1_service.h"
#include "services/party_credit_service.h"
#include "services/party_service.h"
#include "services/product_service.h"
#include "support/core/await_task.h"
#include "support/core/reply_dropping_proxy.h"
#include "support/core/shop_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/test_window.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using api::json;

namespace {

// A signed-in shop on a real server with a customer who bought 1,000 on credit and a supplier,
// the home screen, and helpers that use the party screens as a user does.
class PartyEndToEnd : public ::testing::Test {
protected:
    // The customer's id is needed before the credit sale can name its party. The home page is
    // opened last, so the screens start from a shop that already has its data.
    void SetUp() override
    {
        ApiV1Service().initCookiesManager();
        server.signIn();
        customerId = addParty("Ram Stores", "9876543210", "customer");
        supplierId = addParty("Mill Traders", "9123456780", "supplier");
        sellOnCredit(customerId, 1000);
        window.navigator.pushAsOnly("/home");
    }

    QString addParty(const QString& name, const QString& phone, const QString& type)
    {
        const api::Reply reply = awaitTask(
            PartyService().createParty({.id = "", .name = name, .phoneNumber = phone, .address = "", .type = type}));
        return QString::fromStdString(reply.body.at("party").at("_id").get<std::string>());
    }
    // Sells one piece of a newly made product, so the order's total, and the debt it leaves,
    // equals `price`. The invoice number is fixed, and each test makes this sale once, in SetUp.
    void sellOnCredit(const QString& partyId, int price)
    {
        ProductFormInput form;
        form.name = "Rice bag";
        form.sellingPrice = QString::number(price);
        form.purchasePrice = QString::number(price);
        form.quantity = "10";
        const api::Reply product = awaitTask(ProductService().createProduct(form));
        const json order{
            {"orderItems",
             json::array({{{"product", product.body.at("inventory").at("_id")}, {"quantity", 1}, {"price", price}}})},
            {"modeOfPayment", "Credit"},
            {"party", partyId.toStdString()},
            {"invoiceNum", "15122026100000"}};
        awaitTask(ApiV1Service().postRequest("/salesOrder/new", order));
    }
    // The PIN is sent as a number, while the dialog is later given the same digits as typed text.
    void switchPinLockOn() { awaitTask(ApiV1Service().postRequest("/getpin", json{{"pin", 123456}})); }

    // The server's own records, read back through the API: amounts as the screens write them.
    QString balanceOnServer(const QString& partyId)
    {
        // Reads the sale side of the party's credit, and a party without a balance counts as zero.
        // The text drops trailing zeros: 999.50 reads as "999.5".
        return awaitTask(PartyCreditService().creditParty(OrderType::sale, partyId)).balanceOrZero().text();
    }
    // Pairs the mode of payment with the total, oldest entry first, which is the reverse of the
    // cards on the screen.
    std::vector<std::pair<QString, QString>> historyOnServer(const QString& partyId)
    {
        std::vector<std::pair<QString, QString>> entries;
        for (const Order& order : awaitTask(PartyCreditService().creditHistory(OrderType::sale, partyId)))
            entries.emplace_back(order.modeOfPayment, order.total.text());
        return entries;
    }

    // Returns once the customer list is visible, which the helpers working on a row of it rely on.
    void openList()
    {
        window.navigator.push("/party_list");
        ASSERT_TRUE(TestWindow::waitUntil([&] { return list(0) && list(0)->isVisible(); }));
    }
    // Null while another page is on top, so a caller that runs during navigation has to test the
    // result.
    PartiesListView* list(int tab) const
    {
        auto* page = window.top<PartyListPage>();
        return page ? findByAccessibleName<PartiesListView>(tab == 0 ? "Customer" : "Supplier", page) : nullptr;
    }
    // Each row's name and balance text, once the list shows exactly that.
    bool listShows(int tab, const QStringList& rows) const
    {
        // Names, balances and their order must all match. The rows are read from the model, so the
        // list of the tab that is not in front can be checked as well; that is why visibility is
        // tested on the tab widget and not on the list. The page is looked up afresh on each try,
        // as it may not be on top yet.
        return TestWindow::waitUntil([&] {
            auto* page = window.top<PartyListPage>();
            if (!page || !page->findChild<QTabWidget*>()->isVisible())
                return false;
            QStringList shown;
            const QAbstractItemModel* model = list(tab)->model();
            for (int row = 0; row < model->rowCount(); ++row)
                shown << model->index(row, 0).data(Qt::AccessibleTextRole).toString();
            return shown == rows;
        });
    }
    void openCredit(int row)
    {
        // Opens the row by keyboard: the list needs the focus and the current row before Return is
        // sent to it.
        list(0)->setFocus();
        list(0)->setCurrentIndex(list(0)->model()->index(row, 0));
        QTest::keyClick(list(0), Qt::Key_Return);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return entries() && entries()->isVisible(); }));
    }
    CreditEntryList* entries() const
    {
        auto* page = window.top<PartyCreditPage>();
        return page ? page->findChild<CreditEntryList*>() : nullptr;
    }
    // The cards from the top down as "total colour side".
    QStringList cards() const
    {
        // A settlement is written as green on the left and any other entry as red on the right, so
        // a received 500 reads "500 green left". The credit page has to be on top, since
        // `entries()` is used without a check.
        QStringList shown;
        const QAbstractItemModel* model = entries()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            shown << index.data().toString()
                    + (index.data(CreditEntryModel::SettlementRole).toBool() ? " green left" : " red right");
        }
        return shown;
    }
    bool cardsShow(const QStringList& expected) const
    {
        // The tests run left to right, so `cards()` is reached just when the entry list exists.
        return TestWindow::waitUntil([&] { return entries() && entries()->isVisible() && cards() == expected; });
    }
    // Opens the sheet with the named button and types the amount, leaving it unconfirmed so that a
    // test can change the connection first. Returns null if the sheet does not appear, which
    // callers assert on.
    AmountSheet* enterAmount(const QString& button, const QString& amount) const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>(button, window.navigator.top()), Qt::LeftButton);
        AmountSheet* sheet = nullptr;
        TestWindow::waitUntil([&] { return (sheet = findWindow<AmountSheet>("amountSheet")) != nullptr; });
        if (!sheet)
            return nullptr;
        auto* field = findByAccessibleName<QLineEdit>("Amount", sheet);
        // Typed keys add to whatever the field holds, so it is emptied first.
        field->clear();
        QTest::keyClicks(field, amount);
        return sheet;
    }
    void confirm(AmountSheet* sheet) const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>("Confirm", sheet), Qt::LeftButton);
    }
    // Kept apart from `confirm`, because a sheet whose request fails stays open.
    bool sheetClosed() const
    {
        return TestWindow::waitUntil([] { return findWindow<AmountSheet>("amountSheet") == nullptr; });
    }
    // Right-clicks row `row` of `view` and chooses `entry` in its menu.
    static void chooseOnRow(QAbstractItemView* view, int row, const QString& entry)
    {
        // The row's rectangle is in viewport coordinates, so the event goes to the viewport and
        // not to the view itself. The row must be scrolled into sight for its centre to be a
        // usable point.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center());
        QApplication::sendEvent(view->viewport(), &click);
        QMenu* menu = nullptr;
        // The menu is a window of its own, found by its object name, and its entries are push
        // buttons.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return (menu = findWindow<QMenu>("rowActionsMenu")) != nullptr; }));
        QTest::mouseClick(findByAccessibleName<QPushButton>(entry, menu), Qt::LeftButton);
    }
    void chooseOnEntry(int row, const QString& entry) const { chooseOnRow(entries(), row, entry); }
    QString balanceLine() const
    {
        QStringList texts;
        // Takes the last two labels of the page, so "Balance Due" and "1000" become one line. It
        // depends on those labels coming last among the page's children, and a label added after
        // them would break it.
        for (auto* label : window.top<PartyCreditPage>()->findChildren<QLabel*>())
            texts << label->text();
        return texts.mid(texts.size() - 2).join(' ');
    }

    // The server is declared before the window, so it is still running when the window is
    // destroyed.
    ShopServer server;
    TestWindow window;
    QString customerId;
    QString supplierId;
};

} // namespace

TEST_F(PartyEndToEnd, ReceivedGivenEditAndDeleteWithThePinLockOn)
{
    // With the lock on, Edit and Delete ask for the PIN below, while Received and Given go through
    // without it.
    switchPinLockOn();
    openList();
    ASSERT_TRUE(listShows(0, {"Ram Stores 1000"}));
    ASSERT_TRUE(listShows(1, {"Mill Traders 0"}));
    openCredit(0);
    ASSERT_TRUE(cardsShow({"1000 red right"}));
    EXPECT_EQ(balanceLine(), "Balance Due 1000");

    // Money received lowers the debt: 1000 - 500 = 500.
    AmountSheet* sheet = enterAmount("Received", "500");
    ASSERT_TRUE(sheet);
    confirm(sheet);
    ASSERT_TRUE(sheetClosed());
    ASSERT_TRUE(cardsShow({"500 green left", "1000 red right"}));
    EXPECT_EQ(balanceLine(), "Balance Due 500");
    EXPECT_EQ(balanceOnServer(customerId), "500");

    // Money given raises it again: 500 + 200 = 700.
    sheet = enterAmount("Given", "200");
    ASSERT_TRUE(sheet);
    confirm(sheet);
    ASSERT_TRUE(cardsShow({"200 red right", "500 green left", "1000 red right"}));
    EXPECT_EQ(balanceOnServer(customerId), "700");

    // Row 1 is the settlement, because the newest entry, the 200 given, sits at row 0.
    chooseOnEntry(1, "Edit"); // the settlement of 500 becomes 800
    ASSERT_TRUE(enterPinInDialog("123456"));
    // The old pointer belongs to the sheet that has closed, so it is cleared before the edit sheet
    // is looked for.
    sheet = nullptr;
    ASSERT_TRUE(TestWindow::waitUntil([&] { return (sheet = findWindow<AmountSheet>("amountSheet")) != nullptr; }));
    auto* field = findByAccessibleName<QLineEdit>("Amount", sheet);
    EXPECT_EQ(field->text(), "500");
    field->clear();
    QTest::keyClicks(field, "800");
    confirm(sheet);
    ASSERT_TRUE(cardsShow({"200 red right", "800 green left", "1000 red right"}));
    // The edit replaces the entry and adds no new one: 1000 + 200 - 800 = 400.
    EXPECT_EQ(balanceOnServer(customerId), "400");

    // Row 0 is the 200 given; without it the balance is 1000 - 800 = 200.
    chooseOnEntry(0, "Delete");
    ASSERT_TRUE(enterPinInDialog("123456"));
    ASSERT_TRUE(cardsShow({"800 green left", "1000 red right"}));
    EXPECT_EQ(balanceLine(), "Balance Due 200");
    EXPECT_EQ(historyOnServer(customerId),
              (std::vector<std::pair<QString, QString>>{{"Credit", "1000"}, {"Settle", "800"}}));
    EXPECT_EQ(balanceOnServer(customerId), "200");

    window.navigator.pop();
    ASSERT_TRUE(listShows(0, {"Ram Stores 200"})) << "the list reloads on return";
    EXPECT_TRUE(window.noticeTexts().empty());
}

TEST_F(PartyEndToEnd, AWrongPinDeletesNothing)
{
    switchPinLockOn();
    openList();
    openCredit(0);
    ASSERT_TRUE(cardsShow({"1000 red right"}));
    chooseOnEntry(0, "Delete");
    // True here means that the dialog took the digits, not that the PIN was right; the refusal
    // arrives as a notice.
    ASSERT_TRUE(enterPinInDialog("654321"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Incorrect pin"});
    EXPECT_EQ(historyOnServer(customerId), (std::vector<std::pair<QString, QString>>{{"Credit", "1000"}}));
}

TEST_F(PartyEndToEnd, AnEntryWhoseReplyIsLostIsStoredOnceAndConfirmingAgainGetsTheStoredReply)
{
    openList();
    openCredit(0);
    ASSERT_TRUE(cardsShow({"1000 red right"}));
    AmountSheet* sheet = enterAmount("Received", "500");
    ASSERT_TRUE(sheet);

    // The proxy stands in front of the same server: requests get through but their replies are
    // lost. It is put in place after the page and sheet are open, so that just the confirmation is
    // affected.
    ReplyDroppingProxy proxy(QUrl(server.rootUrl()).port());
    settings::setApiRootUrl(proxy.rootUrl());
    confirm(sheet);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    ASSERT_TRUE(findWindow<AmountSheet>("amountSheet")) << "the sheet stays open with its amount";
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Amount", sheet)->text(), "500");
    ASSERT_FALSE(proxy.forwarded().isEmpty());
    // The request may be forwarded more than once, and each copy must carry the same key, since
    // that is how the server can tell a repeat from a second payment.
    const QByteArray key = proxy.forwarded().first().headers.value("idempotency-key");
    EXPECT_FALSE(key.isEmpty());
    for (const auto& copy : proxy.forwarded())
        EXPECT_EQ(copy.headers.value("idempotency-key"), key);

    // The direct address has to be restored before the balance is read, or that reply would be
    // lost too.
    settings::setApiRootUrl(server.rootUrl());
    EXPECT_EQ(balanceOnServer(customerId), "500") << "the lost reply's entry is stored";
    // The sheet is the same one, still holding 500. If the repeat were stored as a new entry, the
    // balance would fall to 0; it stays at 1000 - 500 = 500 with a single "Settle" in the history.
    confirm(sheet); // the user presses Confirm again over a working connection
    ASSERT_TRUE(sheetClosed());
    ASSERT_TRUE(cardsShow({"500 green left", "1000 red right"}));
    EXPECT_EQ(historyOnServer(customerId),
              (std::vector<std::pair<QString, QString>>{{"Credit", "1000"}, {"Settle", "500"}}));
    EXPECT_EQ(balanceOnServer(customerId), "500");
}

TEST_F(PartyEndToEnd, ASupplierAddedFromTheSupplierTabShowsThere)
{
    openList();
    // The editor is given no party type in this test, so the tab in front when "Add party" is
    // pressed decides it.
    window.top<PartyListPage>()->findChild<QTabWidget*>()->setCurrentIndex(1);
    QTest::mouseClick(findByAccessibleName<QPushButton>("Add party", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() != nullptr; }));
    auto* editor = window.top<CreatePartyPage>();
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Name", editor), "Oil Depot");
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Phone Number", editor), "9000000001");
    QTest::mouseClick(findByAccessibleName<QPushButton>("Save", editor), Qt::LeftButton);
    ASSERT_TRUE(listShows(1, {"Mill Traders 0", "Oil Depot 0"}));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Party created"});
    // The customer list is checked too, to show that the new supplier did not land there.
    ASSERT_TRUE(listShows(0, {"Ram Stores 1000"}));
}

TEST_F(PartyEndToEnd, APartyWhoOwesStaysWithTheServersReasonUntilSettledToTheLastPaisa)
{
    openList();
    ASSERT_TRUE(listShows(0, {"Ram Stores 1000"}));
    // The PIN lock is off in this test, so Delete goes to the server without a dialog, and the
    // server's refusal is shown word for word.
    chooseOnRow(list(0), 0, "Delete");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"This party still has a balance of ₹ 1000: settle it first"});
    ASSERT_TRUE(listShows(0, {"Ram Stores 1000"})) << "the party stays in the list";
    EXPECT_EQ(balanceOnServer(customerId), "1000");

    openCredit(0);
    ASSERT_TRUE(cardsShow({"1000 red right"}));
    // Leaves 1000 - 999.50 = 0.5 owing, which shows that paise are neither rounded away nor
    // treated as settled.
    AmountSheet* sheet = enterAmount("Received", "999.50");
    ASSERT_TRUE(sheet);
    confirm(sheet);
    ASSERT_TRUE(cardsShow({"999.5 green left", "1000 red right"}));
    EXPECT_EQ(balanceLine(), "Balance Due 0.5");
    EXPECT_EQ(balanceOnServer(customerId), "0.5");
    window.navigator.pop();
    ASSERT_TRUE(listShows(0, {"Ram Stores 0.5"}));

    openCredit(0);
    ASSERT_TRUE(cardsShow({"999.5 green left", "1000 red right"}));
    // The second receipt clears the rest, 0.5 - 0.5 = 0, and the same Delete is then accepted.
    sheet = enterAmount("Received", "0.5");
    ASSERT_TRUE(sheet);
    confirm(sheet);
    ASSERT_TRUE(cardsShow({"0.5 green left", "999.5 green left", "1000 red right"}));
    EXPECT_EQ(balanceOnServer(customerId), "0");
    window.navigator.pop();
    ASSERT_TRUE(listShows(0, {"Ram Stores 0"}));
    chooseOnRow(list(0), 0, "Delete");
    ASSERT_TRUE(listShows(0, {})) << "settled to the last paisa, the party goes";
    // Notices add up over the test, so a count of one is the refusal from the start.
    EXPECT_EQ(window.noticeTexts().size(), 1u) << "no notice beyond the first refusal";
}

TEST_F(PartyEndToEnd, AGstinTypedInTheEditorIsStoredAsTypedAndAnEditFromTheListShowsAndChangesIt)
{
    openList();
    QTest::mouseClick(findByAccessibleName<QPushButton>("Add party", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() != nullptr; }));
    auto* editor = window.top<CreatePartyPage>();
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Name", editor), "Kaveri Traders");
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Phone Number", editor), "9000000002");
    QTest::keyClicks(findByAccessibleName<QLineEdit>("GSTIN", editor), "29aagcb7383j1z4");
    QTest::mouseClick(findByAccessibleName<QPushButton>("Save", editor), Qt::LeftButton);
    // The row is searched for by its text, since the place of a new party in the list is not
    // assumed.
    int kaveriRow = -1;
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        // While the editor is still on top `list(0)` is null; the model is then null as well, the
        // loop is skipped and the wait goes on.
        const QAbstractItemModel* model = list(0) && list(0)->isVisible() ? list(0)->model() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->index(row, 0).data(Qt::AccessibleTextRole) == "Kaveri Traders 0")
                kaveriRow = row;
        return kaveriRow >= 0;
    }));
    // Asks the server anew on each call, so it can be used before and after the edit. It takes the
    // first match, which needs "Kaveri" to fit one customer.
    const auto storedGstin = [] {
        const api::Reply found = awaitTask(PartyService().getSearch("Kaveri", "customer"));
        return Party::fromMap(found.body.at("allParty").at(0)).gstin;
    };
    EXPECT_EQ(storedGstin(), "29aagcb7383j1z4") << "kept as typed, never refused";

    chooseOnRow(list(0), kaveriRow, "Edit");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() != nullptr; }));
    auto* gstin = findByAccessibleName<QLineEdit>("GSTIN", window.top<CreatePartyPage>());
    EXPECT_EQ(gstin->text(), "29aagcb7383j1z4");
    // The hint on lower-case letters advises without blocking, as the same text was saved above.
    EXPECT_EQ(gstin->accessibleDescription(), "Check the GSTIN: write its letters as capitals");
    // With the old text selected, typing replaces it instead of adding to it.
    gstin->selectAll();
    QTest::keyClicks(gstin, "29AAGCB7383J1Z4");
    EXPECT_EQ(gstin->accessibleDescription(), "");
    QTest::mouseClick(findByAccessibleName<QPushButton>("Save", window.top<CreatePartyPage>()), Qt::LeftButton);
    // The editor closing marks the end of the save; reading sooner could still find the old value.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() == nullptr; }));
    EXPECT_EQ(storedGstin(), "29AAGCB7383J1Z4");
}
