// The list of waiting sales: a refused order is sent again or removed, never silently.
#include "controls/waiting_sales_list.h"
#include "services/current_shop.h"
#include "stores/outbox.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The key is derived from the number, so a request seen by the server can be traced to its sale:
// number 3 goes with "key-3".
OutboxEntry sale(const QString& number)
{
    return {.path = "/salesOrder/new",
            .invoiceNumber = number,
            .key = "key-" + number.toLatin1(),
            .body = {{"invoiceNum", number.toStdString()}},
            .party = "Cash",
            .total = "100.0"};
}

// Every test starts with three kept sales, of which 1 and 2 are refused and 3 still waits, shown
// in a list over the window's own outbox.
class WaitingSalesListTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        outbox.openShop("owner@shop.in");
        for (const QString& number : {"1", "2", "3"})
            ASSERT_TRUE(outbox.keep(sale(number)));
        // The position picks the entry and its `seq` identifies it to the outbox; sale 3 is left
        // alone to serve as the waiting one.
        outbox.markRefused(outbox.entries()[0].seq, "Unknown product");
        outbox.markRefused(outbox.entries()[1].seq, "Unknown product");
        list.show();
    }

    // The button `name` in the row of invoice `number`, if it has one.
    QPushButton* button(const QString& number, const QString& name) const
    {
        // Column 0 holds the invoice number and column 5 the widget with the buttons. Null comes
        // back for an unknown number, for a row without that widget and for a button that is not
        // found, so tests of absence also check `numbers()`.
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.item(row, 0)->text() == number)
                return list.cellWidget(row, 5) ? findByAccessibleName<QPushButton>(name, list.cellWidget(row, 5))
                                               : nullptr;
        return nullptr;
    }
    // One text for each row, number and state joined, such as "1 Refused", so one comparison
    // covers order, count and state.
    QStringList numbers() const
    {
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown << list.item(row, 0)->text() + " " + list.item(row, 3)->text();
        return shown;
    }
    // Presses `choice` in the open confirmation.
    static bool answer(const QString& choice)
    {
        // The dialog is looked for repeatedly, as it may not be open yet when the click returns.
        // The lambda stores what it finds here, and false means that the dialog or its button
        // never turned up.
        QDialog* dialog = nullptr;
        TestWindow::waitUntil([&] { return (dialog = findWindow<QDialog>("removeWaitingSaleDialog")) != nullptr; });
        auto* pressed = dialog ? findByAccessibleName<QPushButton>(choice, dialog) : nullptr;
        if (!pressed)
            return false;
        QTest::mouseClick(pressed, Qt::LeftButton);
        return true;
    }

    // Declared before `list`, which is built from it.
    Outbox& outbox = window.scope.outbox();
    WaitingSalesList list{outbox};
};

} // namespace

TEST_F(WaitingSalesListTest, OnlyARefusedOrderOffersSendAgainAndRemoveByTheirWords)
{
    EXPECT_EQ(numbers(), (QStringList{"1 Refused", "2 Refused", "3 Waiting"}));
    for (const QString& number : {"1", "2"})
        for (const QString& name : {"Send again", "Remove"}) {
            QPushButton* action = button(number, name);
            ASSERT_NE(action, nullptr) << name.toStdString();
            EXPECT_EQ(action->text(), name);
        }
    EXPECT_EQ(button("3", "Send again"), nullptr);
    EXPECT_EQ(button("3", "Remove"), nullptr);
}

TEST_F(WaitingSalesListTest, ARefusedOrderLeavesOnlyAfterYesAndThePinWithOneNotice)
{
    // Both PIN replies are in place before the first click, so the empty request list after No
    // shows that the PIN step was not reached, not that a reply was lacking.
    server.answer("/api/v1/pinstatus", {200, "true"});
    server.answer("/api/v1/verifypin", {200, R"({"success":true})"});
    QTest::mouseClick(button("2", "Remove"), Qt::LeftButton);
    ASSERT_TRUE(answer("No"));
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(numbers(), (QStringList{"1 Refused", "2 Refused", "3 Waiting"}));
    EXPECT_TRUE(server.received().isEmpty()) << "no PIN asked after No";

    QTest::mouseClick(button("2", "Remove"), Qt::LeftButton);
    ASSERT_TRUE(answer("Yes"));
    // Yes alone must leave all three rows; the row may go only once the PIN has been entered.
    EXPECT_EQ(numbers().size(), 3) << "not before the PIN";
    ASSERT_TRUE(enterPinInDialog("123456"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return numbers().size() == 2; }));
    EXPECT_EQ(numbers(), (QStringList{"1 Refused", "3 Waiting"}));
    // The whole list of notices is compared, so a second notice, or one left by the earlier No,
    // would fail here.
    EXPECT_EQ(window.noticeTexts(),
              std::vector<QString>{"The refused order 2 was removed from this till and will not be sent"});
}

TEST_F(WaitingSalesListTest, ARefusedOrderSentAgainWaitsAndGoesWithItsOwnKey)
{
    server.answer("/api/v1/salesOrder/new", {200, R"({"success":true})"});
    QTest::mouseClick(button("1", "Send again"), Qt::LeftButton);
    // `value(0)` gives an empty string for an empty list, so polling is harmless at any moment.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return numbers().value(0) == "1 Waiting"; }));
    EXPECT_TRUE(server.received().isEmpty()) << "nothing goes before the shop has signed in";

    answerAsSignedIn(server);
    openHome(window);
    // Signing in sends both waiting sales, 1 and 3, and they leave the list. The refused sale 2
    // must stay.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return numbers() == QStringList{"2 Refused"}; }));
    // Other requests are received too, so only those for new orders are counted. Comparing the
    // full list catches a sale sent twice, a wrong order, a changed key for sale 1 and a sending
    // of sale 2.
    QStringList keys;
    for (const auto& request : server.received())
        if (request.target == "/api/v1/salesOrder/new")
            keys << request.headers.value("idempotency-key");
    EXPECT_EQ(keys, (QStringList{"key-1", "key-3"}));
}
