// Checkout's place of supply: the state the buyer's GSTIN, the party or the shop names, and the
// user's own choice standing until that state changes.
#include "models/place_of_supply.h"

#include <gtest/gtest.h>

namespace {

using Sources = PlaceOfSupply::Sources;

// suggestionOf takes the first source that yields a real state code, read from the first two
// characters of a full fifteen-character GSTIN. The check character is not verified, so a mistyped
// last digit still names 29.
TEST(PlaceOfSupply, TheTypedGstinThenThePartysThenTheShopsState)
{
    struct Case {
        const char* what;
        Sources sources;
        std::optional<QString> suggestion;
    };
    const std::vector<Case> cases = {
        {"typed", {"29AAGCB7383J1Z4", "24AAACC1206D1ZM", "27"}, "29"},
        {"typed with a mistyped check character", {"29AAGCB7383J1Z5", std::nullopt, "27"}, "29"},
        {"typed too short: the party's", {"29AAGCB7383J1Z", "24AAACC1206D1ZM", "27"}, "24"},
        {"typed without a state: the party's", {"99AAGCB7383J1Z4", "24AAACC1206D1ZM", "27"}, "24"},
        {"a party without a right-looking GSTIN: the shop's", {"", "24AAACC", "27"}, "27"},
        {"nothing typed, no party: the shop's", {"", std::nullopt, "07"}, "07"},
        {"a shop without a state", {"", std::nullopt, std::nullopt}, std::nullopt},
        {"a shop's state that is no code", {"", std::nullopt, "99"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOfSupply::suggestionOf(c.sources), c.suggestion) << c.what;
}

// A stored choice beats the sources: 33 stays although the typed GSTIN names 29. A null or empty
// choice counts as none, and the suggestion takes its place.
TEST(PlaceOfSupply, ABillOpensWithItsOwnChoiceElseTheSuggestion)
{
    PlaceOfSupply fresh;
    EXPECT_EQ(fresh.open(std::nullopt, {"", std::nullopt, "27"}), "27");
    PlaceOfSupply empty;
    EXPECT_EQ(empty.open(QString(), {"", std::nullopt, "27"}), "27");
    PlaceOfSupply reopened;
    EXPECT_EQ(reopened.open("33", {"29AAGCB7383J1Z4", std::nullopt, "27"}), "33") << "chosen on an earlier visit";
    PlaceOfSupply unknown;
    EXPECT_EQ(unknown.open(std::nullopt, {"", std::nullopt, std::nullopt}), std::nullopt);
}

TEST(PlaceOfSupply, TheUsersChoiceStandsUntilTheSuggestionNamesAnotherState)
{
    PlaceOfSupply place;
    std::optional<QString> bill = place.open(std::nullopt, {"", std::nullopt, "27"});
    // follow gets the bill's present choice and returns the one to keep, so its result has to be
    // written back each time.
    const auto typed = [&](const char* gstin) { bill = place.follow(bill, {gstin, std::nullopt, "27"}); };

    typed("29AAGCB73");
    EXPECT_EQ(bill, "27") << "not yet a GSTIN";
    typed("29AAGCB7383J1Z4");
    EXPECT_EQ(bill, "29");
    bill = "33"; // the user's own choice
    // suggestionOf alone would fall through to the shop's 27 for these fourteen characters. follow
    // therefore has to tell unfinished text from an empty field, and must still remember 29, or
    // the next full GSTIN would look like a change and overwrite 33.
    typed("29AAGCB7383J1Z");
    EXPECT_EQ(bill, "33") << "a GSTIN being corrected names no state yet";
    typed("29AAGCB7383J1Z5");
    EXPECT_EQ(bill, "33") << "the same state: the choice stands";
    typed("24AAACC1206D1ZM");
    EXPECT_EQ(bill, "24");
    typed("");
    EXPECT_EQ(bill, "27") << "no GSTIN: the shop's state again";

    PlaceOfSupply stateless;
    std::optional<QString> chosen = stateless.open(std::nullopt, {"", std::nullopt, std::nullopt});
    chosen = "07";
    // With no party and no shop state to fall back on, the unfinished text leaves nothing that
    // could replace 07.
    chosen = stateless.follow(chosen, {"2", std::nullopt, std::nullopt});
    EXPECT_EQ(chosen, "07") << "nothing named: the choice stands";
}

} // namespace
