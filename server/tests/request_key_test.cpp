// Signed-in writes sent with an Idempotency-Key run once per shop and key: a repeat is answered
// with the first reply, concurrent repeats store one record, a key is tied to its method and path.
#include "harness.h"

#include <gtest/gtest.h>
#include <thread>

using namespace kt;

namespace {

class RequestKeyTest : public ::testing::Test {
protected:
    TestServer server;
    Client shop = server.newShop();

    Reply keyed(const QByteArray& method, const QByteArray& path, const json& body, const QByteArray& key) const
    {
        return shop.send(method, path, body.dump().c_str(), "application/json", {{"Idempotency-Key", key}});
    }
    size_t expenseCount() const { return shop.get("/expense/all").data["allExpense"].size(); }
};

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
             return shop.send("POST", "/inventory/new", multipart({{"name", "Tea", {}}, {"sellingPrice", "20", {}}}),
                              "multipart/form-data; boundary=kestrova-test-boundary", {{"Idempotency-Key", key}});
         },
         [&] { return shop.get("/inventory/me?limit=100").data["inventories"].size(); }},
    };
    for (const Case& c : cases) {
        const QByteArray key = "key-" + uniqueSuffix();
        const Reply first = c.send(key);
        ASSERT_EQ(first.status, 201) << c.what << ": " << first.body.constData();
        const Reply repeat = c.send(key);
        EXPECT_EQ(repeat.status, 201) << c.what;
        EXPECT_EQ(repeat.body, first.body) << c.what;
        EXPECT_EQ(repeat.header("idempotent-replayed"), "true") << c.what;
        EXPECT_TRUE(first.header("idempotent-replayed").isEmpty()) << c.what;
        EXPECT_EQ(c.count(), 1u) << c.what;
        // A new key is a new action.
        ASSERT_EQ(c.send("other-" + key).status, 201) << c.what;
        EXPECT_EQ(c.count(), 2u) << c.what;
    }
}

TEST_F(RequestKeyTest, ConcurrentRepeatsStoreOneRecordAndAllGetItsReply)
{
    constexpr int kRepeats = 8;
    std::vector<Reply> replies(kRepeats);
    std::vector<std::thread> senders;
    for (int i = 0; i < kRepeats; ++i)
        senders.emplace_back([&, i] { replies[i] = keyed("POST", "/add/expense", expense("Tea", "40"), "same-key"); });
    for (std::thread& sender : senders)
        sender.join();
    for (const Reply& reply : replies) {
        EXPECT_EQ(reply.status, 201) << reply.body.constData();
        EXPECT_EQ(reply.body, replies[0].body);
    }
    EXPECT_EQ(expenseCount(), 1u);
}

TEST_F(RequestKeyTest, AKeyIsTiedToItsMethodAndPathAndToItsShop)
{
    const Reply created = keyed("POST", "/add/expense", expense("Rent", "18000"), "k1");
    ASSERT_EQ(created.status, 201);
    const QByteArray id = QByteArray::fromStdString(created.data["expense"]["_id"].get<std::string>());
    for (const auto& [method, path] : std::vector<std::pair<QByteArray, QByteArray>>{
             {"PUT", "/update/expense/" + id}, {"POST", "/party/new"}, {"DELETE", "/del/expense/" + id}}) {
        const Reply refused = keyed(method, path, expense("Rent", "1"), "k1");
        EXPECT_EQ(refused.status, 422) << method.constData() << ' ' << path.constData();
        EXPECT_NE(refused.message().find("Idempotency-Key"), std::string::npos) << refused.body.constData();
    }
    EXPECT_EQ(shop.get("/expense/" + id).data["expense"]["amount"], 18000);
    // The path is compared as routed: doubled slashes name the same path.
    EXPECT_EQ(keyed("POST", "//add//expense", expense("Rent", "18000"), "k1").body, created.body);

    Client other = server.newShop(QStringLiteral("Other"));
    const Reply elsewhere = other.send("POST", "/add/expense", expense("Rent", "500").dump().c_str(),
                                       "application/json", {{"Idempotency-Key", "k1"}});
    ASSERT_EQ(elsewhere.status, 201);
    EXPECT_EQ(elsewhere.data["expense"]["amount"], 500);
}

TEST_F(RequestKeyTest, ARefusalIsNotRememberedSoARetryRunsAgain)
{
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
    for (const QByteArray& key : {QByteArray(""), QByteArray(65, 'a'), QByteArray("two words"), QByteArray("slash/key"),
                                  QByteArray("caf\xc3\xa9"), QByteArray("semi;colon")}) {
        const Reply refused = keyed("POST", "/add/expense", expense("Rent", "5"), key);
        EXPECT_EQ(refused.status, 400) << key.constData();
        EXPECT_NE(refused.message().find("Idempotency-Key"), std::string::npos) << refused.body.constData();
    }
    EXPECT_EQ(expenseCount(), 0u);
    EXPECT_EQ(keyed("POST", "/add/expense", expense("Rent", "5"), QByteArray(64, 'Z')).status, 201);
}

} // namespace
