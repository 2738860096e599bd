// The parties suggested while a party's name is typed at checkout.
#include "services/party_suggestions.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

// A whole number may have a sign and spaces around it, so " 9876 " and "+91" are not searched. A
// space inside, a letter or a decimal point makes it text again. Empty text is not searched, but a
// single space is.
TEST(PartySuggestions, OnlyTextThatIsNotAWholeNumberIsSearched)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"", false},    {"9876", false}, {" 9876 ", false}, {"+91", false}, {"-5", false},
        {"Asha", true}, {"98 76", true}, {"9876a", true},   {" ", true},    {"12.5", true},
    };
    for (const auto& [typed, searched] : cases)
        EXPECT_EQ(searchesParties(typed), searched) << typed.toStdString();
    EXPECT_EQ(partyKindOf(OrderType::sale), "customer");
    EXPECT_EQ(partyKindOf(OrderType::purchase), "supplier");
}

class PartySuggestionsTest : public ScriptedClientTest {
protected:
    RecordingNotices notices;
};

TEST_F(PartySuggestionsTest, AsksForTenOfTheKindAndReadsAllParty)
{
    // The second party has no name, which must not drop it or fail the list; it only needs its
    // creation time.
    server.answer("/api/v1/party/search", {200, R"({"success":true,"allParty":[
                      {"_id":"a1","name":"Asha Traders","type":"supplier","createdAt":"2024-01-05T10:00:00.000Z"},
                      {"_id":"a2","type":"supplier","createdAt":"2024-01-05T11:00:00.000Z"}]})"});
    const std::vector<Party> found = awaitTask(partySuggestions("Asha T", "supplier"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "a1");
    EXPECT_EQ(found[0].name, "Asha Traders");
    EXPECT_FALSE(found[1].name);
    EXPECT_EQ(server.receivedTargets(),
              QStringList({"/api/v1/party/search?searchQuery=Asha%20T&limit=10&type=supplier"}));

    EXPECT_TRUE(awaitTask(partySuggestions("9876", "customer")).empty());
    // The count is still 1 from the search above, so the empty result for a number came without a
    // request.
    EXPECT_EQ(server.received().size(), 1) << "a number is never searched";
}

// A caller gets an empty list and no exception for a failed status, for a party without a creation
// time and for an "allParty" that is no list.
TEST_F(PartySuggestionsTest, AFailedOrUnreadableSearchSuggestsNone)
{
    const std::vector<std::pair<int, QByteArray>> cases = {
        {500, R"({"message":"down"})"},
        {200, R"({"allParty":[{"_id":"a1","name":"No creation time"}]})"},
        {200, R"({"allParty":"none"})"},
    };
    for (const auto& [status, body] : cases) {
        server.answer("/api/v1/party/search", {status, body});
        EXPECT_TRUE(awaitTask(partySuggestions("Asha", "customer")).empty()) << body.toStdString();
    }
    // Counted over all three cases: the 500 gives the notice, while the two unreadable bodies with
    // status 200 add none.
    EXPECT_EQ(notices.notices.size(), 1u) << "only the failed request has its notice";
}
