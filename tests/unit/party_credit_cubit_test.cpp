/*
 * Drives PartyCreditCubit against a scripted server and checks both what it publishes and what it
 * sends. Each state the cubit publishes is turned into a short text and collected, so a test
 * compares the whole sequence at once. The server gives the same history and party for sales and
 * purchases, so both kinds must end in the same list while using different paths. Tests that go
 * through several steps clear the collected states in between, so each comparison covers one
 * action.
 */
#include "common/service_settings.h"
#include "state/party_credit_cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

using api::json;

namespace {

// The totals 900 and 400, with the balance 500 of the customer below, give the text List(900,400
// balance 500) that the tests expect after each successful refresh.
const QByteArray history = R"({"data":[{"_id":"o1","orderItems":[],"modeOfPayment":"Credit","total":900},
    {"_id":"o2","orderItems":[],"modeOfPayment":"Settle","total":400}]})";
const QByteArray customer = R"({"data":{"_id":"p1","name":"Ram","balance":500,"createdAt":"2024-01-01T00:00:00Z"}})";

// There is one overload for each kind of state and no catch-all, so a new kind added to the
// variant fails to compile here until it is given a text.
std::string describe(const PartyCreditState& state)
{
    struct {
        std::string operator()(const PartyCreditInitial&) const { return "Initial"; }
        std::string operator()(const PartyCreditLoading&) const { return "Loading"; }
        std::string operator()(const PartyCreditError& error) const
        {
            return "Error: " + error.message.toStdString();
        }
        std::string operator()(const PartyCreditListRender& list) const
        {
            std::string totals;
            // The comma is put before each total but the first, so an empty list gives no stray
            // comma.
            for (const Order& order : list.orders)
                totals += (totals.empty() ? "" : ",") + order.total.text().toStdString();
            return "List(" + totals + " balance " + list.party.balanceOrZero().text().toStdString() + ")";
        }
    } visitor;
    return std::visit(visitor, state);
}

// The time is taken anew at each call, so two entries of the same amount can differ in createdAt.
// The retry test still expects them to share a key.
Party settlement(Money amount)
{
    Party entry;
    entry.id = "p1";
    entry.modeOfPayment = "Settle";
    entry.amount = amount;
    entry.createdAt = QDateTime::currentDateTime();
    return entry;
}

// Both kinds: the same steps on the sale paths for a customer and the purchase paths for a supplier.
struct Kind {
    OrderType type;
    QByteArray history; // path of the history, GET and POST
    QByteArray party;
    QByteArray correct;
    QByteArray remove;
};
// The history and party paths end in the party's id p1, the other two in the id o1 of a single
// order.
const Kind kinds[] = {
    {OrderType::sale, "/api/v1/sales/credit-history/p1", "/api/v1/party/sale/credit/p1", "/api/v1/upd/salesOrder/o1",
     "/api/v1/salesOrder/o1"},
    {OrderType::purchase, "/api/v1/purchase/credit-history/p1", "/api/v1/party/purchase/credit/p1",
     "/api/v1/upd/purchaseOrder/o1", "/api/v1/purchaseOrder/o1"},
};

class PartyCreditCubitTest : public ScriptedClientTest {
protected:
    // Listening starts before any action, so no state is missed. The history path has one answer
    // for both GET and POST, which lets a new entry succeed without further setup.
    void SetUp() override
    {
        cubit.listen([this](const PartyCreditState& state) { published.push_back(describe(state)); });
        for (const Kind& kind : kinds) {
            server.answer(kind.history, {200, history});
            server.answer(kind.party, {200, customer});
        }
    }

    using States = std::vector<std::string>;
    RecordingNotices notices;
    PartyCreditCubit cubit;
    States published;
};

} // namespace

// The list appears only once both replies are in, with the history asked for first. When the
// party's reply cannot be used, the good history is not shown by itself: the load ends in an
// error.
TEST_F(PartyCreditCubitTest, InitialLoadReadsHistoryThenPartyOfItsKind)
{
    awaitTask(cubit.initialLoad(OrderType::sale, "p1"));
    awaitTask(cubit.initialLoad(OrderType::purchase, "p1"));
    EXPECT_EQ(published, States({"Loading", "List(900,400 balance 500)", "Loading", "List(900,400 balance 500)"}));
    EXPECT_EQ(server.receivedTargets(),
              QStringList({"/api/v1/sales/credit-history/p1", "/api/v1/party/sale/credit/p1",
                           "/api/v1/purchase/credit-history/p1", "/api/v1/party/purchase/credit/p1"}));

    published.clear();
    server.answer("/api/v1/party/sale/credit/p1", {200, R"({"data":{"name":"no time"}})"});
    awaitTask(cubit.initialLoad(OrderType::sale, "p1"));
    EXPECT_EQ(published, States({"Loading", "Error: Error fetching parties"}));
}

// No Loading state may appear between the post and the new list, so the screen does not go blank.
TEST_F(PartyCreditCubitTest, NewEntryPostsTheBodyThenRefreshesWithoutLoading)
{
    for (const Kind& kind : kinds) {
        published.clear();
        const bool stored = awaitTask(cubit.addEntry(kind.type, settlement(Money::ofRupees(500))));
        EXPECT_TRUE(stored);
        EXPECT_EQ(published, States({"List(900,400 balance 500)"}));
        const auto& sent = server.received();
        // The refresh reads the same path with GET, so the method has to be compared as well as
        // the target.
        const auto post = std::find_if(sent.begin(), sent.end(), [&](const auto& request) {
            return request.method == "POST" && request.target == kind.history;
        });
        ASSERT_NE(post, sent.end());
        const json body = json::parse(post->body.toStdString());
        EXPECT_EQ(body["_id"], "p1");
        EXPECT_EQ(body["modeOfPayment"], "Settle");
        EXPECT_EQ(body["amount"], 500);
        EXPECT_EQ(body["total"], 500);
        // The body is const, so looking up an absent key is not allowed; the unset fields must
        // really be sent, as null.
        EXPECT_TRUE(body["name"].is_null() && body["balance"].is_null() && body["__v"].is_null());
    }
}

// Four posts are made: a failed one, its repeat, the same entry again after success, and one of
// another amount. Only the first two may share a key. A new key on the repeat could store the
// entry twice, and an old key on the third could make the server take it for a repeat.
TEST_F(PartyCreditCubitTest, OnlyTheRetryOfAFailedEntryReusesItsKey)
{
    server.answer("/api/v1/sales/credit-history/p1", {503, R"({"message":"busy"})"});
    EXPECT_FALSE(awaitTask(cubit.addEntry(OrderType::sale, settlement(Money::ofRupees(500)))));
    EXPECT_TRUE(published.empty()) << "a failed request leaves the state as it was";
    server.answer("/api/v1/sales/credit-history/p1", {200, history});
    EXPECT_TRUE(awaitTask(cubit.addEntry(OrderType::sale, settlement(Money::ofRupees(500)))));
    EXPECT_TRUE(awaitTask(cubit.addEntry(OrderType::sale, settlement(Money::ofRupees(500)))));
    EXPECT_TRUE(awaitTask(cubit.addEntry(OrderType::sale, settlement(Money::ofRupees(700)))));

    QList<QByteArray> keys;
    // The refreshes after each stored entry are GET requests and are skipped, which leaves exactly
    // the four posts.
    for (const auto& request : server.received())
        if (request.method == "POST")
            keys << request.headers.value("idempotency-key");
    ASSERT_EQ(keys.size(), 4);
    EXPECT_FALSE(keys[0].isEmpty());
    EXPECT_EQ(keys[1], keys[0]) << "confirming the same entry after a failure retries it";
    EXPECT_NE(keys[2], keys[1]) << "a second entry after a stored one is a new action";
    EXPECT_NE(keys[3], keys[2]);
}

// The record's id is that of the order to correct, while p1 names the party whose list is read
// again afterwards. The body is compared as text, so nothing but the new total may be sent.
TEST_F(PartyCreditCubitTest, CorrectionPutsTheTotalAndRefreshes)
{
    for (const Kind& kind : kinds) {
        published.clear();
        server.answer(kind.correct, {200, R"({"success":true})"});
        Party record;
        record.id = "o1";
        record.amount = Money::ofRupees(750);
        awaitTask(cubit.correctAmount(kind.type, record, "p1"));
        EXPECT_EQ(published, States({"List(900,400 balance 500)"}));
        const auto put = std::find_if(server.received().begin(), server.received().end(),
                                      [&](const auto& request) { return request.target == kind.correct; });
        ASSERT_NE(put, server.received().end());
        EXPECT_EQ(put->method, "PUT");
        EXPECT_EQ(put->body, R"({"total":750})");
    }
}

// After a refusal the list is still read again, so the error is a passing state and the screen
// ends on what the server holds. The message of a successful deletion is not published as a state.
TEST_F(PartyCreditCubitTest, DeletionRefreshesAndARefusalPublishesItsMessageFirst)
{
    for (const Kind& kind : kinds) {
        published.clear();
        server.answer(kind.remove, {200, R"({"success":true,"message":"Order deleted"})"});
        awaitTask(cubit.deleteEntry(kind.type, Party{.id = "o1"}, "p1"));
        EXPECT_EQ(published, States({"List(900,400 balance 500)"}));
        EXPECT_TRUE(std::any_of(server.received().begin(), server.received().end(), [&](const auto& request) {
            return request.method == "DELETE" && request.target == kind.remove;
        }));

        published.clear();
        // This replaces the earlier answer for the same path, so the second deletion of o1 is
        // refused.
        server.answer(kind.remove, {404, R"({"message":"Order not found"})"});
        awaitTask(cubit.deleteEntry(kind.type, Party{.id = "o1"}, "p1"));
        EXPECT_EQ(published, States({"Error: Order not found", "List(900,400 balance 500)"}));
    }
}
