// Signed-in writes sent with an Idempotency-Key run once per shop and key: a repeat is answered
// with the first reply, concurrent repeats store one record, a key is tied to its method and path.
#include "harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace kt;

namespace {

// Sends the same write more than once under one Idempotency-Key and tells a replay from a second
// run by three signs: the reply body, the idempotent-replayed header, and what the shop's lists
// show afterwards. GoogleTest builds the fixture anew for each test, so each starts with a new
// shop and no expenses. keyed() sends the JSON writes for the fixture's shop and expenseCount()
// reads the result back through the public list. Tests that need another shop, raw JSON text or a
// form call send() themselves.
class RequestKeyTest : public ::testing::Test {
protected:
    TestServer server;
    // Members are initialised in the order they are declared, so the server has to stay above the
    // shop that is created on it.
    Client shop = server.newShop();

    // The string made by dump() lives until the whole call ends, so the c_str() pointer stays
    // valid while send() uses it.
    Reply keyed(const QByteArray& method, const QByteArray& path, const json& body, const QByteArray& key) const
    {
        return shop.send(method, path, body.dump().c_str(), "application/json", {{"Idempotency-Key", key}});
    }
    size_t expenseCount() const { return shop.get("/expense/all").data["allExpense"].size(); }
};

// The amount goes out as text and is stored as a number: "18000" reads back as 18000.
json expense(const char* header, const char* amount)
{
    return {
        {"header", header}, {"description", nullptr}, {"modeOfPayment", "Cash"}, {"amount", amount}, {"id", nullptr}};
}

TEST_F(RequestKeyTest, ARepeatIsAnsweredWithTheFirstReplyAndStoresOnce)
{
    struct Case {
        const char* what;
        std::function<Reply(const QByteArray& key)> send;
        std::function<size_t()> count;
    };
    const std::vector<Case> cases{
        {"expense", [&](const QByteArray& key) { return keyed("POST", "/add/expense", expense("Rent", "18000"), key); },
         [&] { return expenseCount(); }},
        {"party",
         [&](const QByteArray& key) {
             return keyed("POST", "/party/new", {{"name", "Asha"}, {"type", "customer"}, {"phoneNumber", "9876543210"}},
                          key);
         },
         [&] { return shop.get("/party/sale/credit").data["data"].size(); }},
        {"product (multipart)",
         [&](const QByteArray& key) {
             // The boundary named in the content type has to be the one multipart() writes when it
             // is given none, or the form could not be split into its parts.
             return shop.send("POST", "/inventory/new", multipart({{"name", "Tea", {}}, {"sellingPrice", "20", {}}}),
                              "multipart/form-data; boundary=kestrova-test-boundary", {{"Idempotency-Key", key}});
         },
         [&] { return shop.get("/inventory/me?limit=100").data["inventories"].size(); }},
    };
    for (const Case& c : cases) {
        // Each case needs its own key: all of them use one shop, and a key already used on another
        // path is refused with 422.
        const QByteArray key = "key-" + uniqueSuffix();
        const Reply first = c.send(key);
        ASSERT_EQ(first.status, 201) << c.what << ": " << first.body.constData();
        const Reply repeat = c.send(key);
        EXPECT_EQ(repeat.status, 201) << c.what;
        // Compared byte for byte: a second run would create a record with another _id, so its body
        // would differ.
        EXPECT_EQ(repeat.body, first.body) << c.what;
        EXPECT_EQ(repeat.header("idempotent-replayed"), "true") << c.what;
        EXPECT_TRUE(first.header("idempotent-replayed").isEmpty()) << c.what;
        EXPECT_EQ(c.count(), 1u) << c.what;
        // A new key is a new action.
        ASSERT_EQ(c.send("other-" + key).status, 201) << c.what;
        // The content is the same as before, so the count of 2 shows that the key, not a likeness
        // of bodies, marks a repeat.
        EXPECT_EQ(c.count(), 2u) << c.what;
    }
}

TEST_F(RequestKeyTest, ConcurrentRepeatsStoreOneRecordAndAllGetItsReply)
{
    constexpr int kRepeats = 8;
    // Sized before the threads start, so each thread writes its own element and no lock is needed.
    std::vector<Reply> replies(kRepeats);
    std::vector<std::thread> senders;
    // The index is captured by value; by reference, a thread could read it after the loop had
    // moved on.
    for (int i = 0; i < kRepeats; ++i)
        senders.emplace_back([&, i] { replies[i] = keyed("POST", "/add/expense", expense("Tea", "40"), "same-key"); });
    // All threads are joined before the replies are read, and a std::thread destroyed while still
    // joinable would end the program.
    for (std::thread& sender : senders)
        sender.join();
    for (const Reply& reply : replies) {
        EXPECT_EQ(reply.status, 201) << reply.body.constData();
        // Which request really ran is left open, so the bodies are compared with each other and
        // not with an expected text.
        EXPECT_EQ(reply.body, replies[0].body);
    }
    EXPECT_EQ(expenseCount(), 1u);
}

TEST_F(RequestKeyTest, AKeyIsTiedToItsMethodAndPathAndToItsShop)
{
    const Reply created = keyed("POST", "/add/expense", expense("Rent", "18000"), "k1");
    ASSERT_EQ(created.status, 201);
    const QByteArray id = QByteArray::fromStdString(created.data["expense"]["_id"].get<std::string>());
    // One request differs from the first in its path alone, the other two in method and path. Both
    // requests on the expense name the record that exists, so running them would change or remove
    // it.
    for (const auto& [method, path] : std::vector<std::pair<QByteArray, QByteArray>>{
             {"PUT", "/update/expense/" + id}, {"POST", "/party/new"}, {"DELETE", "/del/expense/" + id}}) {
        const Reply refused = keyed(method, path, expense("Rent", "1"), "k1");
        EXPECT_EQ(refused.status, 422) << method.constData() << ' ' << path.constData();
        EXPECT_EQ(refused.message(), "This request key was used for another request") << refused.body.constData();
    }
    // Still 18000: the refused PUT would have made it 1, and the refused DELETE would have left
    // nothing to read.
    EXPECT_EQ(shop.get("/expense/" + id).data["expense"]["amount"], 18000);
    // The path is compared as routed: doubled slashes name the same path.
    EXPECT_EQ(keyed("POST", "//add//expense", expense("Rent", "18000"), "k1").body, created.body);

    Client other = server.newShop(QStringLiteral("Other"));
    const Reply elsewhere = other.send("POST", "/add/expense", expense("Rent", "500").dump().c_str(),
                                       "application/json", {{"Idempotency-Key", "k1"}});
    ASSERT_EQ(elsewhere.status, 201);
    // 500 is the other shop's own amount; a reply replayed across shops would show 18000.
    EXPECT_EQ(elsewhere.data["expense"]["amount"], 500);
}

// A repeat is known by what its body says: the same value spelled otherwise (spacing, key order,
// 10.5 as 10.50, a form under a new boundary) is the same request; another value under the key
// is refused and runs nothing.
TEST_F(RequestKeyTest, AKeyRepeatedWithAnotherBodyIsRefusedAndTheSameBodySpelledOtherwiseIsNot)
{
    const json tea = shop.product(QStringLiteral("Tea"), 10, 100);
    const std::string teaId = tea["_id"];
    // Takes the JSON as text, because dump() would write equal values with the same spacing and
    // number format and so hide the differences under test.
    auto sale = [&](const std::string& text, const QByteArray& key) {
        return shop.send("POST", "/salesOrder/new", QByteArray::fromStdString(text), "application/json",
                         {{"Idempotency-Key", key}});
    };
    auto productForm = [&](const QByteArray& boundary, const QByteArray& picture, const QByteArray& key) {
        return shop.send("POST", "/inventory/new",
                         multipart({{"name", "Cake", {}}, {"sellingPrice", "20", {}}, {"image", picture, "cake.png"}},
                                   boundary),
                         "multipart/form-data; boundary=" + boundary, {{"Idempotency-Key", key}});
    };
    struct Case {
        const char* what;
        // All three are sent under one key: the first runs, the second must be replayed, the third
        // must be refused.
        std::function<Reply(const QByteArray& key)> first, sameSpelledOtherwise, another;
        std::function<json()> state; // what a run would change
    };
    const std::vector<Case> cases{
        {"JSON order",
         [&](const QByteArray& key) {
             return sale(R"({"orderItems":[{"price":10.5,"quantity":2,"product":")" + teaId
                             + R"("}],"modeOfPayment":"Cash","invoiceNum":"K-1"})",
                         key);
         },
         [&](const QByteArray& key) {
             // Equal in value to the first body: 1.050e1 is 10.5 and 2.0 is 2.
             return sale("{ \"invoiceNum\" : \"K-1\",\n \"modeOfPayment\": \"Cash\", \"orderItems\": [ {\"product\": \""
                             + teaId + "\", \"quantity\": 2.0, \"price\": 1.050e1} ] }",
                         key);
         },
         [&](const QByteArray& key) {
             return sale(R"({"orderItems":[{"price":10.6,"quantity":2,"product":")" + teaId
                             + R"("}],"modeOfPayment":"Cash","invoiceNum":"K-1"})",
                         key);
         },
         [&] {
             // Watches the sales list and the stock together: the first sale takes 2 of 100 teas
             // and leaves 98, and a second run would leave 96.
             return json{shop.get("/report?type=sale").data["sales"],
                         shop.get("/inventory/" + QByteArray::fromStdString(teaId)).data["inventory"]["quantity"]};
         }},
        {"multipart product", [&](const QByteArray& key) { return productForm("first-boundary", pngBytes(4, 3), key); },
         [&](const QByteArray& key) { return productForm("another-boundary-42", pngBytes(4, 3), key); },
         [&](const QByteArray& key) { return productForm("first-boundary", pngBytes(5, 3), key); },
         [&] { return shop.get("/inventory/me?limit=100").data["inventories"]; }},
    };
    for (const Case& c : cases) {
        const QByteArray key = "body-" + uniqueSuffix();
        const Reply first = c.first(key);
        ASSERT_EQ(first.status, 201) << c.what << ": " << first.body.constData();
        // Taken after the first run, so the comparison further down covers both the repeat and the
        // refused request.
        const json stored = c.state();

        const Reply repeat = c.sameSpelledOtherwise(key);
        EXPECT_EQ(repeat.status, 201) << c.what << ": " << repeat.body.constData();
        EXPECT_EQ(repeat.body, first.body) << c.what;
        EXPECT_EQ(repeat.header("idempotent-replayed"), "true") << c.what;

        const Reply refused = c.another(key);
        EXPECT_EQ(refused.status, 422) << c.what << ": " << refused.body.constData();
        // The whole object is compared, so the refusal may carry nothing besides its message.
        EXPECT_EQ(refused.data, json({{"message", "This request key was used for another request"}})) << c.what;
        EXPECT_EQ(c.state(), stored) << c.what;
        // The first body is still answered with the first reply.
        EXPECT_EQ(c.first(key).body, first.body) << c.what;
    }
}

TEST_F(RequestKeyTest, ARefusalIsNotRememberedSoARetryRunsAgain)
{
    // The retry uses the same key with another body. Had the 400 been kept, the retry would get
    // either that reply again or the 422 for a changed body.
    const Reply refused = keyed("POST", "/add/expense", expense("Rent", "-5"), "retry-me");
    ASSERT_EQ(refused.status, 400);
    EXPECT_EQ(expenseCount(), 0u);
    const Reply retried = keyed("POST", "/add/expense", expense("Rent", "5"), "retry-me");
    ASSERT_EQ(retried.status, 201) << retried.body.constData();
    EXPECT_TRUE(retried.header("idempotent-replayed").isEmpty());
    EXPECT_EQ(expenseCount(), 1u);
}

TEST_F(RequestKeyTest, AMalformedKeyIsRefusedWithAMessageAndStoresNothing)
{
    // An empty key, one of 65 characters, and keys with a space, a slash, bytes outside ASCII and
    // a semicolon.
    for (const QByteArray& key : {QByteArray(""), QByteArray(65, 'a'), QByteArray("two words"), QByteArray("slash/key"),
                                  QByteArray("caf\xc3\xa9"), QByteArray("semi;colon")}) {
        const Reply refused = keyed("POST", "/add/expense", expense("Rent", "5"), key);
        EXPECT_EQ(refused.status, 400) << key.constData();
        EXPECT_NE(refused.message().find("Idempotency-Key"), std::string::npos) << refused.body.constData();
    }
    EXPECT_EQ(expenseCount(), 0u);
    // 64 characters are accepted where 65 were refused, which fixes the longest key at 64.
    EXPECT_EQ(keyed("POST", "/add/expense", expense("Rent", "5"), QByteArray(64, 'Z')).status, 201);
}

} // namespace
