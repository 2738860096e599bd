/*
 * Builds users from JSON through two readers and checks what each keeps, leaves unset or refuses
 * with models::ReadError. User::fromMap reads the whole record and insists on both dates, while
 * User::fromMMap accepts even an empty object and takes over the tax file but not the business
 * name. The fromMap tests start from one complete record and change a key or a few, so a failure
 * points at those keys.
 */
#include "models/json_reader.h"
#include "models/user.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace {

// Each call parses a new record, so a test may change its copy freely. The phone number is above
// the 32-bit range, so it also shows that no digits are lost.
json fullUser()
{
    return json::parse(
        R"({"_id":"u1","email":"owner@shop.in","address":"12 MG Road, Pune","businessName":"Sharma Store",
        "phoneNumber":9876543210,"taxFile":"TX1","GstIN":"27abcde1234f1z5","password":"hash","businessType":"retail",
        "role":["owner"],"__v":0,"createdAt":"2024-01-05T13:45:12.345Z","updatedAt":"2024-01-06T08:00:00Z"})");
}

} // namespace

TEST(User, FromMapKeepsTheBusinessDetails)
{
    const User user = User::fromMap(fullUser());
    EXPECT_EQ(user.email, "owner@shop.in");
    EXPECT_EQ(user.address, "12 MG Road, Pune");
    EXPECT_EQ(user.businessName, "Sharma Store");
    EXPECT_EQ(user.phoneNumber, 9876543210LL);
    EXPECT_EQ(user.taxFile, "TX1");
    EXPECT_EQ(user.gstIN, "27abcde1234f1z5");

    json bare = fullUser();
    for (const char* key : {"email", "address", "businessName", "phoneNumber", "taxFile", "GstIN"})
        bare.erase(key);
    // The loop removed this key; assigning puts it back as an explicit null. So five keys are
    // tested as absent and this one as null, and both must read as unset.
    bare["GstIN"] = nullptr;
    const User empty = User::fromMap(bare);
    EXPECT_FALSE(empty.email || empty.businessName || empty.phoneNumber || empty.taxFile || empty.gstIN);
    // The address is held as a JSON value, so when absent it is null rather than an empty
    // optional.
    EXPECT_TRUE(empty.address.is_null());

    json numericGst = fullUser();
    numericGst["GstIN"] = 27;
    // A number is accepted here and turned into text, unlike email or taxFile, where a number is
    // refused.
    EXPECT_EQ(User::fromMap(numericGst).gstIN, "27");
}

TEST(User, FromMapRefusesWrongTypesAndMissingDates)
{
    struct Case {
        const char* key;
        json value; // null: the key is removed
    };
    const Case cases[] = {
        {"createdAt", nullptr},
        {"updatedAt", nullptr},
        {"createdAt", "yesterday"},
        {"email", 5},
        {"businessName", true},
        {"phoneNumber", "98765"},
        {"phoneNumber", 98.5},
        {"taxFile", 1},
        {"password", 1},
        {"businessType", json::array()},
        {"_id", 7},
        {"__v", "0"},
    };
    for (const Case& c : cases) {
        json broken = fullUser();
        // Null marks removal, so this table tests missing dates but no explicit nulls. For
        // example, {"phoneNumber", "98765"} replaces the number with text, and 98.5 tries a
        // fraction.
        if (c.value.is_null())
            broken.erase(c.key);
        else
            broken[c.key] = c.value;
        EXPECT_THROW(User::fromMap(broken), models::ReadError) << c.key << " = " << c.value.dump();
    }
    EXPECT_THROW(User::fromMap(json::array()), models::ReadError);
}

TEST(User, FromMMapChecksTheIdAndKeepsOnlyTheTaxFile)
{
    const User user = User::fromMMap(json{{"_id", "u1"}, {"taxFile", "TX9"}, {"businessName", "ignored"}});
    EXPECT_EQ(user.taxFile, "TX9");
    EXPECT_FALSE(user.businessName);
    // Nothing is required here: the id and the tax file may be absent, but are refused with the
    // wrong type.
    EXPECT_NO_THROW(User::fromMMap(json::object()));
    EXPECT_THROW(User::fromMMap(json{{"_id", 4}}), models::ReadError);
    EXPECT_THROW(User::fromMMap(json{{"taxFile", 4}}), models::ReadError);
}

TEST(User, TheShopsStateIsReadWhenItHasOne)
{
    json withState = fullUser();
    withState["stateCode"] = "27";
    EXPECT_EQ(User::fromMap(withState).stateCode, "27");
    withState["stateCode"] = nullptr;
    EXPECT_FALSE(User::fromMap(withState).stateCode);
    EXPECT_FALSE(User::fromMap(fullUser()).stateCode) << "a shop read before the state was";
    // Unlike GstIN, a numeric state code is not turned into text.
    withState["stateCode"] = 27;
    EXPECT_THROW(User::fromMap(withState), models::ReadError);
}
