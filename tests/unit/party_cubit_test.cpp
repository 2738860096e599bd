/*
 * Drives a PartyCubit against scripted HTTP replies and checks the exact run of states it
 * publishes. Each PartyState is turned into a short string by describe() and appended to
 * published, so a whole exchange compares as one list. Both credit lists have good answers from
 * SetUp on; a test adds or replaces answers by path, then awaits the cubit's task before it looks
 * at published, the received requests or the notices. A test with several steps clears published
 * between them, because it keeps growing.
 */
#include "services/api_v1/reply.h"
#include "common/service_settings.h"
#include "state/party_cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

using api::json;

namespace {

const QByteArray customers = R"({"data":[{"name":"Ram","balance":500,"createdAt":"2024-01-01T00:00:00Z"},
    {"name":"Sita","balance":-250,"createdAt":"2024-01-02T00:00:00Z"}]})";
const QByteArray suppliers = R"({"data":[{"name":"Mill","createdAt":"2024-01-01T00:00:00Z"}]})";

// Joins the names with commas and puts "-" for a party without one, so Ram and a nameless party
// give "Ram,-". An empty list gives "".
std::string namesOf(const std::vector<Party>& parties)
{
    std::string names;
    for (const Party& party : parties)
        names += (names.empty() ? "" : ",") + party.name.value_or("-").toStdString();
    return names;
}

// std::visit needs an overload for each alternative of PartyState, so a new state without one here
// stops the build instead of passing unnoticed.
std::string describe(const PartyState& state)
{
    struct {
        std::string operator()(const PartyInitial&) const { return "Initial"; }
        std::string operator()(const PartyLoading&) const { return "Loading"; }
        std::string operator()(const PartySuccess&) const { return "Success"; }
        std::string operator()(const PartyError& error) const { return "Error: " + error.message.toStdString(); }
        std::string operator()(const CreditPartiesListRender& lists) const
        {
            return "Lists(" + namesOf(lists.customers) + "|" + namesOf(lists.suppliers) + ")";
        }
    } visitor;
    return std::visit(visitor, state);
}

class PartyCubitTest : public ScriptedClientTest {
protected:
    void SetUp() override
    {
        // Listening starts before the test body acts. The expected lists begin with what the first
        // call publishes; "Initial" is not expected in them.
        cubit.listen([this](const PartyState& state) { published.push_back(describe(state)); });
        server.answer("/api/v1/party/sale/credit", {200, customers});
        server.answer("/api/v1/party/purchase/credit", {200, suppliers});
    }

    using States = std::vector<std::string>;
    RecordingNotices notices;
    PartyCubit cubit;
    States published;
};

const PartyInput ram{.id = "", .name = "Ram", .phoneNumber = "9876543210", .address = "", .type = "customer"};

} // namespace

TEST_F(PartyCubitTest, LoadAsksForCustomersThenSuppliersAndFailsWhole)
{
    awaitTask(cubit.getInitialCreditParties());
    EXPECT_EQ(published, States({"Loading", "Lists(Ram,Sita|Mill)"}));
    EXPECT_EQ(server.receivedTargets(), QStringList({"/api/v1/party/sale/credit", "/api/v1/party/purchase/credit"}));
    EXPECT_EQ(namesOf(cubit.customers()), "Ram,Sita");

    struct Case {
        QByteArray path;
        int status;
        QByteArray body;
    };
    // The first two cases answer 200 with a body that cannot be read as parties, the third fails
    // by status. All must end in the same fixed error text, with no partial list.
    const std::vector<Case> broken = {
        {"/api/v1/party/purchase/credit", 200, R"({"data":[{"name":"Mill"}]})"}, // one party without "createdAt"
        {"/api/v1/party/purchase/credit", 200,
         R"({"data":[{"name":"Mill","createdAt":"2024-01-01T00:00:00Z","totalCreditAmount":"1.5"}]})"},
        {"/api/v1/party/sale/credit", 500, R"({"message":"down"})"},
    };
    for (const Case& c : broken) {
        // Both good answers are restored before one is broken. Otherwise the broken purchase
        // answer of an earlier case would still stand when the sale list is tested.
        server.answer("/api/v1/party/sale/credit", {200, customers});
        server.answer("/api/v1/party/purchase/credit", {200, suppliers});
        server.answer(c.path, {c.status, c.body});
        published.clear();
        awaitTask(cubit.getInitialCreditParties());
        EXPECT_EQ(published, States({"Loading", "Error: Error fetching parties"})) << c.body.toStdString();
    }
}

TEST_F(PartyCubitTest, CreatePublishesSuccessOnlyWhenStored)
{
    server.answer("/api/v1/party/new", {201, R"({"success":true})"});
    awaitTask(cubit.createParty(ram));
    EXPECT_EQ(published, States({"Loading", "Success"}));

    published.clear();
    server.answer("/api/v1/party/new", {500, R"({"message":"down"})"});
    awaitTask(cubit.createParty(ram));
    // The published text is the cubit's own; the server's "down" does not show in it.
    EXPECT_EQ(published, States({"Loading", "Error: Error creating party"}));

    published.clear();
    // With the root address changed to refusingRootUrl(), the error must be the same as for a 500
    // reply.
    settings::setApiRootUrl(refusingRootUrl());
    awaitTask(cubit.createParty(ram));
    EXPECT_EQ(published, States({"Loading", "Error: Error creating party"}));
}

// Three creates of the same input: the first fails with key A, the second repeats A and is stored,
// the third must get a new key B. Equal input alone therefore does not make two creates the same
// one.
TEST_F(PartyCubitTest, ARetriedCreateCarriesTheKeyOfTheFailedOneAndANewCreateANewKey)
{
    server.answer("/api/v1/party/new", {500, R"({"message":"down"})"});
    awaitTask(cubit.createParty(ram));
    server.answer("/api/v1/party/new", {201, R"({"success":true})"});
    awaitTask(cubit.createParty(ram));
    awaitTask(cubit.createParty(ram));
    ASSERT_EQ(server.received().size(), 3);
    const auto keyOf = [&](int i) { return server.received()[i].headers.value("idempotency-key"); };
    EXPECT_FALSE(keyOf(0).isEmpty());
    EXPECT_EQ(keyOf(1), keyOf(0)) << "the retry of a failed create";
    EXPECT_NE(keyOf(2), keyOf(1)) << "a new create after a stored one";
}

TEST_F(PartyCubitTest, UpdatePutsWithoutLoadingAndAFailedRequestChangesNothing)
{
    server.answer("/api/v1/update/party/p1", {200, R"({"success":true})"});
    PartyInput edited = ram;
    edited.id = "p1";
    awaitTask(cubit.updateParty(edited));
    // An update has no "Loading" step, unlike create and delete.
    EXPECT_EQ(published, States({"Success"}));
    EXPECT_EQ(server.received().last().method, "PUT");
    // The id travels in the body as well as in the path.
    EXPECT_EQ(json::parse(server.received().last().body.toStdString())["id"], "p1");

    published.clear();
    edited.id = "p2"; // the scripted server answers 404
    awaitTask(cubit.updateParty(edited));
    // A failed update leaves the current state standing and shows up only as one notice.
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(notices.notices.size(), 1u);
}

TEST_F(PartyCubitTest, DeleteReloadsBothListsAndARefusalChangesNothingButItsNotice)
{
    server.answer("/api/v1/del/party/p1", {200, R"({"success":true})"});
    awaitTask(cubit.deleteParty(Party{.id = "p1"}));
    // The reload after the delete is served by the list answers from SetUp.
    EXPECT_EQ(published, States({"Loading", "Lists(Ram,Sita|Mill)"}));
    // The delete is the first request; the list requests of the reload come after it, so last()
    // would not find it.
    EXPECT_EQ(server.received().first().method, "DELETE");

    published.clear();
    awaitTask(cubit.deleteParty(Party{.id = "p9"}));
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(notices.notices.size(), 1u);
}

TEST_F(PartyCubitTest, NothingIsPublishedAfterClose)
{
    // "Loading" is published before the call returns, which is why it is still seen although
    // close() follows at once. The lists arrive after close() and must be dropped, yet the task
    // has to complete.
    auto pending = cubit.getInitialCreditParties();
    cubit.close();
    awaitTask(std::move(pending));
    EXPECT_EQ(published, States({"Loading"}));

    auto gone = std::make_unique<PartyCubit>();
    auto orphan = gone->createParty(ram);
    // The cubit is destroyed while its create is still pending, so the task must not touch it when
    // it resumes.
    gone.reset();
    awaitTask(std::move(orphan)); // completes without reaching the destroyed holder
    EXPECT_TRUE(notices.notices.empty()) << "its request was aborted quietly";
}
