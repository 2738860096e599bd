/*
 * Runs ExpenseCubit against a scripted server and checks the states it publishes, the requests it
 * sends and the notices it raises. A listener set up before each test turns every state into a
 * short text, so a whole operation compares as one list, such as Loading, then Created. Loading,
 * saving and deleting fail in different ways, and each has its own test. The recorded states and
 * notices pile up within a test, so they have to be cleared before the next operation is judged
 * alone.
 */
#include "services/api_v1/api_v1_service.h"
#include "common/service_settings.h"
#include "state/expense_cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

using api::json;

namespace {

// The order of this reply is the order expected in the list, Tea before Rent.
const QByteArray twoExpenses = R"({"success":true,"allExpense":[
    {"_id":"e2","header":"Tea","amount":40,"createdAt":"2024-01-06T09:00:00.000Z"},
    {"_id":"e1","header":"Rent","amount":2500,"createdAt":"2024-01-05T18:00:00.000Z"}]})";

// Each published state in a short readable form.
std::string describe(const ExpenseState& state)
{
    // std::visit needs a call for each alternative, so a new kind of state does not compile here
    // until it has a text.
    struct {
        std::string operator()(const ExpenseInitial&) const { return "Initial"; }
        std::string operator()(const ExpenseLoading&) const { return "Loading"; }
        std::string operator()(const ExpenseCreated&) const { return "Created"; }
        std::string operator()(const ExpenseError& error) const { return "Error: " + error.message.toStdString(); }
        std::string operator()(const ExpenseListRender& list) const
        {
            std::string headers;
            // A missing header shows as "-", so such an expense still counts in the list; an empty
            // list gives "List()".
            for (const Expense& expense : list.expenses)
                headers += (headers.empty() ? "" : ",") + expense.header.value_or("-").toStdString();
            return "List(" + headers + ")";
        }
    } visitor;
    return std::visit(visitor, state);
}

class ExpenseCubitTest : public ScriptedClientTest {
protected:
    void SetUp() override
    {
        // Listening does not report the current state: the lists in the tests start with Loading,
        // not with Initial.
        cubit.listen([this](const ExpenseState& state) { published.push_back(describe(state)); });
    }

    std::vector<std::string> noticeTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& [kind, text] : notices.notices)
            texts.push_back(text.toStdString());
        return texts;
    }

    using States = std::vector<std::string>;
    RecordingNotices notices;
    ExpenseCubit cubit;
    States published;
};

} // namespace

TEST_F(ExpenseCubitTest, GetExpensePublishesTheListOrStaysLoading)
{
    struct Case {
        int status;
        QByteArray body;
        States states;
        size_t notices;
    };
    // A load that fails publishes no error state. It stays at Loading and only the notice tells of
    // the failure, whether the server refused or sent a 200 that cannot be read, for example with
    // the list under another key.
    const std::vector<Case> cases = {
        {200, twoExpenses, {"Loading", "List(Tea,Rent)"}, 0},
        {200, R"({"allExpense":[]})", {"Loading", "List()"}, 0},
        {200, R"({"allExpense":[{"header":"no time"}]})", {"Loading"}, 1}, // an unreadable list has its notice too
        {200, R"({"expenses":[]})", {"Loading"}, 1},
        {400, R"({"message":"Session expired"})", {"Loading"}, 1},
        {500, "", {"Loading"}, 1},
    };
    for (const auto& c : cases) {
        // The cubit itself is kept from case to case. After a failed one it is still at Loading,
        // and the next load has to publish Loading again all the same.
        published.clear();
        notices.notices.clear();
        server.answer("/api/v1/expense/all", {c.status, c.body});
        awaitTask(cubit.getExpense());
        EXPECT_EQ(published, c.states) << c.body.toStdString();
        EXPECT_EQ(notices.notices.size(), c.notices) << c.body.toStdString();
    }
    EXPECT_EQ(server.received().last().method, "GET");
}

TEST_F(ExpenseCubitTest, NewExpenseIsPostedAndAnExistingOneIsPutUnderItsId)
{
    server.answer("/api/v1/add/expense", {201, R"({"success":true})"});
    // The slash in the id must be escaped in the path, or it would split the id into two segments.
    server.answer("/api/v1/update/expense/e%2F1", {200, R"({"success":true})"});

    awaitTask(cubit.createExpense({.header = "Rent", .amount = "250", .modeOfPayment = "Cash"}));
    // The id alone decides: with one the expense is updated by PUT, without one it is created by
    // POST.
    awaitTask(cubit.createExpense({.header = "Rent", .amount = "300", .modeOfPayment = "Cash", .id = "e/1"}));

    EXPECT_EQ(published, States({"Loading", "Created", "Loading", "Created"}));
    ASSERT_EQ(server.received().size(), 2);
    const auto& created = server.received()[0];
    EXPECT_EQ(created.method, "POST");
    const json createdBody = json::parse(created.body.toStdString());
    // A new expense still goes out with an id of null, and its amount stays the text "250" rather
    // than a number.
    EXPECT_TRUE(createdBody["id"].is_null());
    EXPECT_EQ(createdBody["amount"], "250");
    const auto& updated = server.received()[1];
    EXPECT_EQ(updated.method, "PUT");
    EXPECT_EQ(updated.target, "/api/v1/update/expense/e%2F1");
    // In the body the id is plain; only the path has it escaped.
    EXPECT_EQ(json::parse(updated.body.toStdString())["id"], "e/1");
}

TEST_F(ExpenseCubitTest, FailedSaveGivesTheErrorAndNeverCreated)
{
    struct Case {
        int status;
        QByteArray body;
        // The text comes from the reply's message if there is one. An empty body falls back to the
        // status code, and a message of null to the general words.
        std::string error;
    };
    const std::vector<Case> cases = {
        {400, R"({"message":"Header is required"})", "Header is required"},
        {500, "", "The request failed with status code 500"},
        {400, R"({"message":null})", "Something went wrong"},
    };
    for (const auto& c : cases) {
        published.clear();
        notices.notices.clear();
        server.answer("/api/v1/add/expense", {c.status, c.body});
        awaitTask(cubit.createExpense({.header = ""}));
        EXPECT_EQ(published, States({"Loading", "Error: " + c.error})) << c.body.toStdString();
        EXPECT_EQ(noticeTexts(), std::vector<std::string>({c.error})) << "one notice, in the same words";
    }

    published.clear();
    // This comes last because the changed address would hold for the requests after it too.
    settings::setApiRootUrl(refusingRootUrl());
    awaitTask(cubit.createExpense({.header = "Rent"}));
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0], "Loading");
    // The wording of a failed connection is not fixed here. The prefix is 7 characters long, so a
    // greater length means that some reason follows it.
    EXPECT_TRUE(published[1].starts_with("Error: ") && published[1].size() > 7) << published[1];
}

TEST_F(ExpenseCubitTest, DeleteReloadsTheListAlsoAfterAFailedRequest)
{
    server.answer("/api/v1/expense/all", {200, twoExpenses});
    server.answer("/api/v1/del/expense/e1", {200, R"({"success":true,"message":"Expense deleted"})"});
    const Expense rent = Expense::fromMap(json::parse(R"({"_id":"e1","createdAt":"2024-01-05T18:00:00Z"})"));
    // No answer is scripted for this id, so deleting it fails.
    const Expense gone = Expense::fromMap(json::parse(R"({"_id":"e9","createdAt":"2024-01-05T18:00:00Z"})"));

    awaitTask(cubit.deleteExpense(rent));
    EXPECT_EQ(published, States({"Loading", "List(Tea,Rent)"}));
    // The delete request comes first and the reload after it, so the list already shows its
    // effect.
    EXPECT_EQ(server.received()[0].method, "DELETE");
    EXPECT_EQ(server.received()[0].target, "/api/v1/del/expense/e1");

    published.clear();
    awaitTask(cubit.deleteExpense(gone)); // the scripted server answers 404
    // The error state is followed at once by the reload, so it does not last; the notice is what
    // keeps the reason in view. The list's answer, scripted once, serves both reloads.
    EXPECT_EQ(published, States({"Error: no such path", "Loading", "List(Tea,Rent)"}));
    EXPECT_EQ(noticeTexts(), std::vector<std::string>({"no such path"}));
}

TEST_F(ExpenseCubitTest, NothingIsPublishedAfterCloseAndAGoneHolderIsNotTouched)
{
    server.answer("/api/v1/expense/all", {200, twoExpenses});
    // The call runs up to its first wait before it returns, so Loading is already published when
    // close() comes. The list arrives afterwards and is dropped.
    auto pending = cubit.getExpense();
    cubit.close();
    awaitTask(std::move(pending));
    EXPECT_EQ(published, States({"Loading"}));

    auto gone = std::make_unique<ExpenseCubit>();
    // The task is kept apart from the cubit, so it can still be awaited when the cubit is gone.
    auto orphan = gone->deleteExpense(Expense{.id = "e1"});
    gone.reset();
    awaitTask(std::move(orphan)); // completes without reaching the destroyed holder
    EXPECT_TRUE(notices.notices.empty()) << "its request was aborted quietly";
}
