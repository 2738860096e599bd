/*
 * Drives the expense editor by keyboard and mouse against a scripted server and checks the JSON it
 * sends, the notices it raises and when it closes. Each test scripts its replies first, then opens
 * the editor, fills it in and saves. An editor opened with an id loads that expense first and
 * saves it by PUT; without a loaded expense it creates one by POST. Replies arrive asynchronously,
 * so the tests wait for a visible change before they compare anything.
 */
#include "controls/custom_drop_down_field.h"
#include "pages/create_expense_page.h"
#include "services/api_v1/api_v1_service.h"
#include "support/ui/find_widget.h"
#include "support/ui/scripted_screen_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using api::json;

namespace {

// The editor opened on a test window whose client talks to a scripted server.
class ExpenseEditorTest : public ScriptedScreenTest {
protected:
    // Something has to lie beneath the editor, so that closing it uncovers another screen and
    // editorOpen() turns false.
    void SetUp() override { window.navigator.pushAsOnly("/expense-list-stand-in"); }

    // An empty argument opens a new expense, a QString the stored one with that id. The task
    // returned by push() yields the editor's result, so it is kept for a test that reads it after
    // the closing.
    void open(std::any id = {}) { closing = window.navigator.push("/create_expense", std::move(id)); }
    QLineEdit* box(const QString& label) const
    {
        return findByAccessibleName<QLineEdit>(label, window.navigator.top());
    }
    void chooseCash() const
    {
        // From an empty choice, the Down key selects the first entry, "Cash", as a user would.
        QTest::keyClick(findByAccessibleName<QComboBox>("Mode of Payment", window.navigator.top()), Qt::Key_Down);
    }
    void save() const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>("Save", window.navigator.top()), Qt::LeftButton);
    }
    bool editorOpen() const { return window.top<CreateExpensePage>() != nullptr; }
    // The index counts all requests, loading included: a new expense is saved by request 0, a
    // stored one by request 1.
    json sentBody(int index) const { return json::parse(server.received().at(index).body.toStdString()); }

    // Opens the editor on the stored expense "e1", paid by `mode`, and waits until it is shown.
    void openStored(const std::string& mode)
    {
        const json expense = {{"_id", "e1"},
                              {"header", "Rent"},
                              {"amount", 2500},
                              {"modeOfPayment", mode},
                              {"createdAt", "2024-01-05T18:00:00Z"}};
        server.answer("/api/v1/expense/e1", {200, QByteArray::fromStdString(json{{"expense", expense}}.dump())});
        server.answer("/api/v1/update/expense/e1", {200, R"({"success":true})"});
        open(QString("e1"));
        // The header is empty until the reply has been read, so its text marks the end of loading.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Header")->text() == "Rent"; }));
    }
    QCoro::Task<std::any> closing;
};

} // namespace

TEST_F(ExpenseEditorTest, WithoutAModeOfPaymentNothingIsSent)
{
    open();
    QTest::keyClicks(box("Header"), "Rent");
    QTest::keyClicks(box("Amount"), "2500");
    save();
    EXPECT_EQ(window.navigator.top()->findChild<CustomDropDownField*>()->errorText(), "Please select a Business Type");
    // Waiting first gives a request sent by mistake the time to show up in the list.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_TRUE(editorOpen());
}

TEST_F(ExpenseEditorTest, EmptyHeaderAndAmountAreSentAsEmptyTextsAndSuccessClosesWithTrue)
{
    server.answer("/api/v1/add/expense", {201, R"({"success":true})"});
    open();
    chooseCash();
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editorOpen(); }));
    // Blank fields travel as empty texts, not as null or left out. Only the id is null for a new
    // expense, and the editor fills in the creation time itself.
    const json body = sentBody(0);
    EXPECT_EQ(body["header"], "");
    EXPECT_EQ(body["amount"], "");
    EXPECT_EQ(body["description"], "");
    EXPECT_EQ(body["modeOfPayment"], "Cash");
    EXPECT_TRUE(body["id"].is_null());
    EXPECT_TRUE(body["createdAt"].is_string());
    const std::any result = QCoro::waitFor(closing);
    ASSERT_TRUE(result.has_value());
    // The cast throws unless the result holds exactly a bool.
    EXPECT_TRUE(std::any_cast<bool>(result));
}

TEST_F(ExpenseEditorTest, AmountTakesAtMostTenCharacters)
{
    open();
    // Eleven keys are typed and the last one is dropped.
    QTest::keyClicks(box("Amount"), "12345678901");
    EXPECT_EQ(box("Amount")->text(), "1234567890");
}

TEST_F(ExpenseEditorTest, RefusedSaveShowsTheMessageOnceAndKeepsTheForm)
{
    server.answer("/api/v1/add/expense", {400, R"({"message":"Header is required"})"});
    open();
    QTest::keyClicks(box("Amount"), "250");
    chooseCash();
    save();
    // the error hook's notice and the editor's reaction come in one go: a second notice would be here now
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    // The whole list is compared, so a second notice would fail the test as surely as a wrong
    // text.
    EXPECT_EQ(window.notices(),
              (std::vector<std::pair<NoticeKind, QString>>{{NoticeKind::error, "Header is required"}}));
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(box("Amount")->text(), "250");
}

TEST_F(ExpenseEditorTest, ExistingExpenseIsShownAndSavedUnderItsId)
{
    openStored("Bank Transfer");
    EXPECT_EQ(box("Amount")->text(), "2500");
    EXPECT_EQ(box("Description")->text(), "");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Mode of Payment")->currentText(), "Bank Transfer");
    // The key lands after the loaded amount, turning 2500 into 25000. The amount goes out as text
    // although it was loaded as a number.
    QTest::keyClicks(box("Amount"), "0");
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editorOpen(); }));
    const auto& sent = server.received().last();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sentBody(1)["id"], "e1");
    EXPECT_EQ(sentBody(1)["amount"], "25000");
    EXPECT_EQ(sentBody(1)["modeOfPayment"], "Bank Transfer");
}

TEST_F(ExpenseEditorTest, AStoredModeOutsideTheListIsShownAndKeptByAnUnchangedSave)
{
    // "UPI" is not among the modes the list offers. If the editor dropped it, the save would be
    // refused for want of a mode.
    openStored("UPI");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Mode of Payment", window.navigator.top())->currentText(), "UPI");
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editorOpen(); }));
    EXPECT_EQ(sentBody(1)["modeOfPayment"], "UPI");
    EXPECT_TRUE(window.notices().empty());
}

TEST_F(ExpenseEditorTest, FailedLoadLeavesTheFormEmptyAndSavingCreates)
{
    server.answer("/api/v1/add/expense", {201, R"({"success":true})"});
    open(QString("gone")); // the scripted server answers 404
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(box("Header")->text(), "");
    chooseCash();
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editorOpen(); }));
    // A failed load leaves no id behind, so the save creates a new expense instead of updating
    // "gone".
    EXPECT_EQ(server.received().last().method, "POST");
}

TEST_F(ExpenseEditorTest, ASecondSavePressDuringTheSaveSendsNothingMore)
{
    server.answer("/api/v1/add/expense", {.status = 201, .body = R"({"success":true})", .delayMs = 300});
    open();
    chooseCash();
    save();
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editorOpen(); }));
    // The editor is closed by the first reply; waiting on gives a second request the chance to be
    // counted.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(ExpenseEditorTest, AModeChosenWhileTheExpenseLoadsIsTheOneShownAndSent)
{
    // The delay makes sure that the mode is chosen before the stored expense arrives.
    server.answer("/api/v1/expense/e1",
                  {.status = 200,
                   .body = R"({"expense":{"_id":"e1","header":"Rent","amount":2500,
        "modeOfPayment":"Bank Transfer","createdAt":"2024-01-05T18:00:00Z"}})",
                   .delayMs = 300});
    server.answer("/api/v1/update/expense/e1", {200, R"({"success":true})"});
    open(QString("e1"));
    chooseCash();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Header")->text() == "Rent"; }));
    // The reply fills in the header and the id, but it must not overwrite the mode the user has
    // already chosen with "Bank Transfer".
    EXPECT_EQ(findByAccessibleName<QComboBox>("Mode of Payment", window.navigator.top())->currentText(), "Cash");
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !editorOpen(); }));
    EXPECT_EQ(sentBody(1)["modeOfPayment"], "Cash");
    EXPECT_EQ(sentBody(1)["id"], "e1");
}
