/*
 * Checks how parties pass between JSON and the Party and PartyInput records. Reading is strict: a
 * missing creation time or a value of the wrong kind throws ReadError, and one such party fails a
 * whole list. Writing is compared as dumped text, so key order, nulls and the form of numbers
 * count as well as the values. The last tests cover the GSTIN, which is read as stored and sent
 * only under the rule in party_rules::gstinToSend.
 */
#include "models/input/party_form_rules.h"
#include "models/input/party_input.h"
#include "models/party.h"
#include "support/core/money_expectations.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

// Two keys change on the way in: "total" becomes amount, and the number in "__v" becomes the text
// "3".
TEST(PartyRecord, ReadsEveryKeptKey)
{
    const Party party = Party::fromMap(json::parse(R"({"name":"Ram","phoneNumber":"9876543210","_id":"p1",
        "type":"customer","createdAt":"2024-01-05T18:00:00.000Z","totalCreditAmount":900,"totalSettleAmount":400,
        "balance":-300,"total":75,"address":"Main Road","__v":3})"));
    EXPECT_EQ(party.name, "Ram");
    EXPECT_EQ(party.phoneNumber, "9876543210");
    EXPECT_EQ(party.id, "p1");
    EXPECT_EQ(party.type, "customer");
    EXPECT_EQ(party.createdAt, QDateTime(QDate(2024, 1, 5), QTime(18, 0), QTimeZone::utc()));
    // The credit and settle amounts differ by 500, so -300 shows that the balance comes from its
    // own key and is not worked out from them.
    EXPECT_EQ(party.balance, Money::ofRupees(-300));
    EXPECT_EQ(party.amount, Money::ofRupees(75));
    EXPECT_EQ(party.address, "Main Road");
    EXPECT_EQ(party.v, "3");
    EXPECT_FALSE(party.modeOfPayment.has_value());
}

// Absent and null read alike. The balance falls back to zero, the phone number and v to the text
// "null", and the other fields checked here stay empty. Numbers given for the phone number or v
// are kept as their text, as 98.5 becomes "98.5".
TEST(PartyRecord, AbsentValuesReadAsTheirDefaults)
{
    struct Case {
        const char* text;
        Money balance;
        const char* phone;
        const char* v;
    };
    const Case cases[] = {
        {R"({"createdAt":"2024-01-05T18:00:00Z"})", Money(), "null", "null"},
        {R"({"createdAt":"2024-01-05T18:00:00Z","balance":null,"phoneNumber":null,"__v":null})", Money(), "null",
         "null"},
        {R"({"createdAt":"2024-01-05T18:00:00Z","phoneNumber":9876543210,"__v":0})", Money(), "9876543210", "0"},
        {R"({"createdAt":"2024-01-05T18:00:00Z","phoneNumber":98.5,"balance":7})", Money::ofRupees(7), "98.5", "null"},
    };
    for (const Case& c : cases) {
        const Party party = Party::fromMap(json::parse(c.text));
        EXPECT_EQ(party.balance, c.balance) << c.text;
        EXPECT_EQ(party.phoneNumber, c.phone) << c.text;
        EXPECT_EQ(party.v, c.v) << c.text;
        EXPECT_FALSE(party.name || party.id || party.type || party.amount || party.address) << c.text;
    }
}

// Amounts are exact to the paisa: 31.5 rupees is 3150 paise and must go back out as 31.5, not as a
// rounded or longer fraction.
TEST(PartyRecord, AmountsWithPaiseReadAndWriteBackExactly)
{
    const Party party = Party::fromMap(json::parse(R"({"createdAt":"2024-01-05T18:00:00Z","balance":31.5,
        "total":10.25,"totalCreditAmount":41.75,"totalSettleAmount":10.25})"));
    EXPECT_EQ(party.balance, Money::ofPaise(3150));
    EXPECT_EQ(party.amount, Money::ofPaise(1025));
    const json written = party.toMap();
    EXPECT_EQ(written["balance"].dump(), "31.5");
    // The one amount is written under two keys, "amount" and "total".
    EXPECT_EQ(written["amount"].dump(), "10.25");
    EXPECT_EQ(written["total"].dump(), "10.25");

    Party entry;
    // Less than a rupee below zero must keep both its sign and its leading zero: -5 paise is
    // -0.05.
    entry.amount = Money::ofPaise(-5);
    EXPECT_EQ(entry.toMap()["total"].dump(), "-0.05");
    entry.amount = Money::ofRupees(32);
    EXPECT_EQ(entry.toMap()["total"].dump(), "32") << "a whole amount goes as an integer, as before";
}

// Each text has one fault: no creation time or an unreadable one, a wrong kind for a single key,
// or no object at all. Numbers in quotes are refused for amounts, even "12", and so are the credit
// and settle totals when they are quoted.
TEST(PartyRecord, WrongKindsFailTheRead)
{
    const char* const cases[] = {
        R"({"name":"Ram"})",
        R"({"createdAt":"soon"})",
        R"({"createdAt":"2024-01-05T18:00:00Z","name":5})",
        R"({"createdAt":"2024-01-05T18:00:00Z","_id":12})",
        R"({"createdAt":"2024-01-05T18:00:00Z","type":true})",
        R"({"createdAt":"2024-01-05T18:00:00Z","totalCreditAmount":"12.5"})",
        R"({"createdAt":"2024-01-05T18:00:00Z","totalSettleAmount":"12"})",
        R"({"createdAt":"2024-01-05T18:00:00Z","balance":"-300"})",
        R"({"createdAt":"2024-01-05T18:00:00Z","balance":[1.5]})",
        R"({"createdAt":"2024-01-05T18:00:00Z","total":"75"})",
        R"({"createdAt":"2024-01-05T18:00:00Z","address":["Main Road"]})",
        R"("a party")",
    };
    for (const char* text : cases)
        EXPECT_THROW(Party::fromMap(json::parse(text)), models::ReadError) << text;
}

TEST(PartyRecord, OneBrokenPartyFailsTheWholeList)
{
    // B was created after A but stays first, so the list keeps the order it was sent in.
    const auto list = readPartyList(json::parse(
        R"([{"name":"B","createdAt":"2024-01-02T00:00:00Z"},{"name":"A","createdAt":"2024-01-01T00:00:00Z"}])"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "B");
    EXPECT_EQ(list[1].name, "A");
    EXPECT_THROW(readPartyList(json::parse(R"([{"name":"B","createdAt":"2024-01-02T00:00:00Z"},{"name":"A"}])")),
                 models::ReadError);
    // A null in place of the list is an error, not an empty list.
    EXPECT_THROW(readPartyList(json()), models::ReadError);
}

// Comparing the dumped text pins the key order too. Unset fields are written as null rather than
// left out, so a default Party still gives all the keys.
TEST(PartyRecord, CreditEntryBodyHasElevenKeysInOrderWithNulls)
{
    Party entry;
    entry.id = "p1";
    entry.amount = Money::ofRupees(500);
    entry.modeOfPayment = "Settle";
    // A local time is written without a zone mark; a UTC time, as in the next test, ends in "Z".
    entry.createdAt = QDateTime(QDate(2024, 1, 5), QTime(13, 45, 12, 345)); // local time
    EXPECT_EQ(entry.toMap().dump(),
              R"({"name":null,"phoneNumber":null,"_id":"p1","type":null,"createdAt":"2024-01-05T13:45:12.345",)"
              R"("modeOfPayment":"Settle","amount":500,"total":500,"address":null,"balance":null,"__v":null})");

    EXPECT_EQ(Party{}.toMap().dump(),
              R"({"name":null,"phoneNumber":null,"_id":null,"type":null,"createdAt":null,"modeOfPayment":null,)"
              R"("amount":null,"total":null,"address":null,"balance":null,"__v":null})");
}

// Not a byte-for-byte round trip: the phone number 98765 and the version 2 come back as text, and
// the balance that was absent comes back as 0, whereas a Party that was never read writes null.
TEST(PartyRecord, ReadPartyWritesBackWhatItRead)
{
    const Party party = Party::fromMap(
        json::parse(R"({"name":"Ram","phoneNumber":98765,"_id":"p1","createdAt":"2024-01-05T18:00:00.250Z","__v":2})"));
    EXPECT_EQ(party.toMap().dump(),
              R"({"name":"Ram","phoneNumber":"98765","_id":"p1","type":null,"createdAt":"2024-01-05T18:00:00.250Z",)"
              R"("modeOfPayment":null,"amount":null,"total":null,"address":null,"balance":0,"__v":"2"})");
}

// The order of the keys is not the order of the struct's members: type goes before the phone
// number. The unset gstin adds no key.
TEST(PartyInputRecord, BodyHasFiveKeysInOrder)
{
    const PartyInput input{
        .id = "", .name = "Ram", .phoneNumber = "9876543210", .address = "Main Road", .type = "supplier"};
    EXPECT_EQ(input.toMap().dump(),
              R"({"name":"Ram","id":"","type":"supplier","phoneNumber":"9876543210","address":"Main Road"})");
}

// The text is kept whatever its length or case, with no check of its form, so an odd stored value
// does not make the party unreadable. Only a value of another kind, such as the number 27, fails
// the read.
TEST(PartyRecord, TheGstinIsReadAsStoredRightOrNot)
{
    // The extra text is spliced in before the closing brace, so it has to start with its own
    // comma, or be empty.
    const auto read = [](const char* extra) {
        return Party::fromMap(json::parse(std::string(R"({"name":"Ram","createdAt":"2024-01-05T18:00:00Z")") + extra + "}"));
    };
    EXPECT_EQ(read(R"(,"gstin":"27AAPFU0939F1ZV")").gstin, "27AAPFU0939F1ZV");
    EXPECT_EQ(read(R"(,"gstin":"27aapfu")").gstin, "27aapfu");
    EXPECT_FALSE(read(R"(,"gstin":null)").gstin);
    EXPECT_FALSE(read("").gstin);
    EXPECT_THROW(read(R"(,"gstin":27)"), models::ReadError);
    EXPECT_FALSE(read(R"(,"gstin":"27AAPFU0939F1ZV")").toMap().contains("gstin")) << "a credit entry carries none";
}

// An unset gstin leaves the key out, while an empty one is sent as "". The two must stay distinct,
// because the empty text is what clears a stored value.
TEST(PartyInputRecord, TheGstinGoesLastWhenTheEditorHasOneEvenEmpty)
{
    PartyInput input{.id = "p1", .name = "Ram", .phoneNumber = "9876543210", .address = "", .type = "customer"};
    input.gstin = "27aapfu0939f1zv";
    EXPECT_EQ(input.toMap().dump(), R"({"name":"Ram","id":"p1","type":"customer","phoneNumber":"9876543210",)"
                                    R"("address":"","gstin":"27aapfu0939f1zv"})");
    input.gstin = "";
    EXPECT_EQ(input.toMap()["gstin"], "") << "an emptied box clears the stored one";
}

// Nothing typed and nothing stored sends nothing. Nothing typed over a stored value sends "" to
// clear it. Typed text is sent as it is, in the case it was typed and even when it equals the
// stored one.
TEST(PartyInputRecord, TheEditorSendsAGstinOnlyWhenTypedOrToClearAStoredOne)
{
    const std::vector<std::tuple<const char*, const char*, std::optional<QString>>> cases = {
        // typed, stored, sent
        {"", "", std::nullopt},
        {"27AAPFU0939F1ZV", "", "27AAPFU0939F1ZV"},
        {"27aapfu", "", "27aapfu"},
        {"", "27AAPFU0939F1ZV", ""},
        {"27AAPFU0939F1ZV", "27AAPFU0939F1ZV", "27AAPFU0939F1ZV"},
    };
    for (const auto& [typed, stored, sent] : cases)
        EXPECT_EQ(party_rules::gstinToSend(typed, stored), sent) << typed << " / " << stored;
}
