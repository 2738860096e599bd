/*
 * Checks what PartyService and PartyCreditService put on the wire and how they read the replies.
 * Answers are scripted by path, the calls are awaited one after another, and the received requests
 * are then compared with the expected methods, encoded targets and bodies. Ids and typed text
 * contain characters with a meaning in URLs on purpose, so a missing escape changes the target and
 * fails the comparison. Failed replies must reach the caller as exceptions: ReadError for an
 * unreadable body and RequestFailure for a failed status.
 */
#include "services/party_service.h"
#include "services/party_credit_service.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

using api::json;

namespace {

class PartyServiceTest : public ScriptedClientTest {
protected:
    RecordingNotices notices;
    PartyService service;
};

} // namespace

TEST_F(PartyServiceTest, WritesGoToTheirPathsWithIdsAsOneSegment)
{
    server.answer("/api/v1/party/new", {201, R"({"success":true})"});
    // The id "p/1?x=1" must stay one path segment. Unescaped, its slash would split the path and
    // its question mark would start a query.
    server.answer("/api/v1/update/party/p%2F1%3Fx%3D1", {200, R"({"success":true})"});
    // Dots need no escape, but the slashes around them do. With %2F the ".." is only part of a
    // longer segment and cannot climb to another path.
    server.answer("/api/v1/del/party/p%2F..%2F2", {200, R"({"success":true})"});
    const PartyInput input{
        .id = "p/1?x=1", .name = "Ram", .phoneNumber = "9876543210", .address = "", .type = "customer"};

    EXPECT_EQ(awaitTask(service.createParty(input)).status(), 201);
    EXPECT_EQ(awaitTask(service.updateParty(input)).status(), 200);
    EXPECT_EQ(awaitTask(service.deleteParty(Party{.id = "p/../2"})).status(), 200);

    ASSERT_EQ(server.received().size(), 3);
    const auto& sent = server.received();
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/api/v1/party/new");
    // Create and update send the same body, the full dump of the input; the update has the id in
    // its path as well.
    EXPECT_EQ(sent[0].body, QByteArray::fromStdString(input.toMap().dump()));
    EXPECT_EQ(sent[1].method, "PUT");
    EXPECT_EQ(sent[1].target, "/api/v1/update/party/p%2F1%3Fx%3D1");
    EXPECT_EQ(sent[1].body, QByteArray::fromStdString(input.toMap().dump()));
    EXPECT_EQ(sent[2].method, "DELETE");
    EXPECT_EQ(sent[2].target, "/api/v1/del/party/p%2F..%2F2");
    // Create, update and delete must each carry an idempotency key.
    for (const auto& request : sent)
        EXPECT_FALSE(request.headers.value("idempotency-key").isEmpty()) << request.target.toStdString();
}

TEST_F(PartyServiceTest, SearchAlwaysAsksForTenAndEncodesTheTypedText)
{
    // The answer is registered without a query and still serves both searches, whose queries
    // differ.
    server.answer("/api/v1/party/search", {200, R"({"allParty":[]})"});
    awaitTask(service.getSearch("Ram & Sons=1", "supplier"));
    awaitTask(service.getSearch("Ram", "customer"));
    // A raw "&" in the typed text would start a new parameter and cut the search to "Ram "; as %26
    // it stays in the value. The space becomes %20 and the equals sign %3D.
    EXPECT_EQ(server.receivedTargets(),
              QStringList({"/api/v1/party/search?searchQuery=Ram%20%26%20Sons%3D1&limit=10&type=supplier",
                           "/api/v1/party/search?searchQuery=Ram&limit=10&type=customer"}));
}

TEST_F(PartyServiceTest, CreditListsAreReadWholeOrNotAtAll)
{
    server.answer("/api/v1/party/sale/credit", {200, R"({"data":[
        {"name":"Ram","balance":500,"createdAt":"2024-01-01T00:00:00Z"},
        {"name":"Sita","balance":-250,"createdAt":"2024-01-02T00:00:00Z"}]})"});
    // The second party has no creation time, so the readable Mill before it is not returned
    // either.
    server.answer("/api/v1/party/purchase/credit", {200, R"({"data":[
        {"name":"Mill","createdAt":"2024-01-01T00:00:00Z"},{"name":"broken"}]})"});

    const auto customers = awaitTask(service.getCreditSaleParties());
    ASSERT_EQ(customers.size(), 2u);
    EXPECT_EQ(customers[0].name, "Ram");
    EXPECT_EQ(customers[1].balance, Money::ofRupees(-250));
    EXPECT_THROW(awaitTask(service.getCreditPurchaseParties()), models::ReadError);

    // A good status without the "data" key is unreadable, not an empty list.
    server.answer("/api/v1/party/purchase/credit", {200, R"({"parties":[]})"});
    EXPECT_THROW(awaitTask(service.getCreditPurchaseParties()), models::ReadError);
    // A failed status gives another exception type than a bad body, so a caller can tell the two
    // apart.
    server.answer("/api/v1/party/purchase/credit", {500, R"({"message":"down"})"});
    EXPECT_THROW(awaitTask(service.getCreditPurchaseParties()), api::RequestFailure);
}

TEST_F(PartyServiceTest, CreditHistoryOperationsOfBothKindsUseTheirPaths)
{
    const QByteArray list = R"({"data":[{"orderItems":[],"total":5}]})";
    const QByteArray party = R"({"data":{"name":"Ram","createdAt":"2024-01-01T00:00:00Z"}})";
    // The same path serves two calls: GET reads the history and POST adds an entry to it. The
    // scripted answer depends on the path alone, so the list is the reply to both.
    for (const char* path : {"/api/v1/sales/credit-history/p%2F1", "/api/v1/purchase/credit-history/p%2F1"})
        server.answer(path, {200, list});
    for (const char* path : {"/api/v1/party/sale/credit/p%2F1", "/api/v1/party/purchase/credit/p%2F1"})
        server.answer(path, {200, party});
    for (const char* path : {"/api/v1/upd/salesOrder/o%3F1", "/api/v1/upd/purchaseOrder/o%3F1",
                             "/api/v1/salesOrder/o%3F1", "/api/v1/purchaseOrder/o%3F1"})
        server.answer(path, {200, R"({"success":true})"});

    PartyCreditService credit;
    Party entry;
    // The entry holds the party's id and the record below holds an order's id. Both contain a
    // character that must be escaped, and each goes into a different family of paths.
    entry.id = "p/1";
    entry.amount = Money::ofRupees(5);
    Party record;
    record.id = "o?1";
    record.amount = Money::ofRupees(7);
    // Each operation runs for sale and then for purchase, so the requests arrive in pairs, in the
    // order listed below.
    for (OrderType kind : {OrderType::sale, OrderType::purchase})
        EXPECT_EQ(awaitTask(credit.creditHistory(kind, "p/1")).at(0).total, Money::ofRupees(5));
    for (OrderType kind : {OrderType::sale, OrderType::purchase})
        EXPECT_EQ(awaitTask(credit.creditParty(kind, "p/1")).name, "Ram");
    for (OrderType kind : {OrderType::sale, OrderType::purchase})
        awaitTask(credit.postEntry(kind, entry, std::nullopt));
    for (OrderType kind : {OrderType::sale, OrderType::purchase})
        awaitTask(credit.correctAmount(kind, record));
    for (OrderType kind : {OrderType::sale, OrderType::purchase})
        awaitTask(credit.deleteEntry(kind, "o?1"));

    QStringList sent;
    for (const auto& request : server.received())
        sent << QString::fromLatin1(request.method + " " + request.target);
    EXPECT_EQ(sent,
              QStringList({"GET /api/v1/sales/credit-history/p%2F1", "GET /api/v1/purchase/credit-history/p%2F1",
                           "GET /api/v1/party/sale/credit/p%2F1", "GET /api/v1/party/purchase/credit/p%2F1",
                           "POST /api/v1/sales/credit-history/p%2F1", "POST /api/v1/purchase/credit-history/p%2F1",
                           "PUT /api/v1/upd/salesOrder/o%3F1", "PUT /api/v1/upd/purchaseOrder/o%3F1",
                           "DELETE /api/v1/salesOrder/o%3F1", "DELETE /api/v1/purchaseOrder/o%3F1"}));
    // Four GETs take the places 0 to 3, so 4 is the sale POST, which carries the whole entry with
    // its nulls.
    EXPECT_EQ(server.received()[4].body, QByteArray::fromStdString(entry.toMap().dump()));
    // After the POSTs at 4 and 5 come the PUTs at 6 and 7. A correction sends only the new total,
    // not the rest of the record.
    EXPECT_EQ(server.received()[7].body, R"({"total":7})");
}
