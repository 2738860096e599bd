// Sign-in, sessions, password change and the PIN lock.
#include "harness.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kt;

namespace {

// GoogleTest builds a new fixture for each test, so each works through a TestServer object of its
// own.
class AccountTest : public ::testing::Test {
protected:
    TestServer server;
};

// Strict on purpose of the format: exactly three fraction digits and a closing Z, the form
// isoTimeChars gives for years 0 to 9999.
bool isIsoMillisUtc(const json& v)
{
    return v.is_string()
        && QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"))
               .match(QString::fromStdString(v.get<std::string>()))
               .hasMatch();
}

TEST_F(AccountTest, SignInAnswersTokenAndUserAndSetsTheCookie)
{
    Client shop = server.newShop(QStringLiteral("Chai Point"), QStringLiteral("quarterly"));
    // The e-mail goes out in capitals with blanks around it, so a 200 shows that sign-in ignores
    // both. The raw request is used because there is no session yet.
    const Reply r = request(
        server.port(), "POST", "/api/v1/login",
        json{{"email", "  " + shop.email.toUpper().toStdString() + " "}, {"password", shop.password.toStdString()}}
            .dump()
            .c_str(),
        {{"Content-Type", "application/json"}});
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const std::string token = r.data["token"];
    // 32 random bytes in hex make 64 characters, the only length shopForToken accepts.
    EXPECT_EQ(token.size(), 64u);
    // The cookie must carry the same token as the body; the semicolon in the prefix makes sure
    // that the value ends there.
    EXPECT_TRUE(r.header("set-cookie").startsWith(QByteArray("token=") + token.c_str() + ";"));
    const json& user = r.data["user"];
    EXPECT_EQ(user["businessName"], "Chai Point");
    EXPECT_EQ(user["taxFile"], "quarterly");
    // The phone number comes back as a JSON number, not as text, and is too large for 32 bits.
    EXPECT_EQ(user["phoneNumber"], 9812345678LL);
    EXPECT_TRUE(isIsoMillisUtc(user["createdAt"]));
    EXPECT_TRUE(isIsoMillisUtc(user["updatedAt"]));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{24}$")).match(QString::fromStdString(user["_id"])).hasMatch());
    EXPECT_FALSE(user.contains("password"));
    // Encoded Argon2 hashes name their algorithm, so searching the raw body finds a hash under
    // whatever key it might appear.
    EXPECT_FALSE(r.body.contains("argon2"));

    // A new client that holds nothing but the token shows that the token alone carries the
    // session.
    const Reply me = Client(server.port(), token.c_str()).get("/me");
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.data["user"]["email"], shop.email.toStdString());
}

// Both cases must give the same status and the same text, so that the reply does not tell whether
// an e-mail has an account.
TEST_F(AccountTest, WrongPasswordAndUnknownEmailAnswer401WithAMessage)
{
    Client shop = server.newShop();
    for (const auto& [email, password] : {std::pair{shop.email.toStdString(), std::string("wrong password")},
                                          std::pair{std::string("nobody@shop.test"), shop.password.toStdString()}}) {
        const Reply r = request(server.port(), "POST", "/api/v1/login",
                                json{{"email", email}, {"password", password}}.dump().c_str());
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.message(), "Invalid email or password");
        EXPECT_FALSE(r.data.contains("token"));
    }
}

TEST_F(AccountTest, EveryEndpointButLoginAnswers401WithoutAValidSession)
{
    // Well formed but made up: the 401 has to come before the lookup of the record, which would
    // otherwise decide the answer.
    const char* const id = "/0123456789abcdef01234567";
    const QList<QPair<QByteArray, QByteArray>> endpoints
        = {{"GET", "/me"},
           {"GET", "/get-token"},
           {"PUT", "/password/update"},
           {"GET", "/pinstatus"},
           {"POST", "/verifypin"},
           {"POST", "/getpin"},
           {"POST", "/editpin"},
           {"POST", "/deletepin"},
           {"GET", "/expense/all"},
           {"GET", QByteArray("/expense") + id},
           {"POST", "/add/expense"},
           {"PUT", QByteArray("/update/expense") + id},
           {"DELETE", QByteArray("/del/expense") + id},
           {"GET", "/inventory/me?page=1&limit=20"},
           {"GET", "/inventory/me?keyword=tea"},
           {"GET", QByteArray("/inventory") + id},
           {"POST", "/inventory/new"},
           {"PUT", QByteArray("/update/inventory") + id},
           {"DELETE", QByteArray("/del/inventory") + id},
           {"POST", "/salesOrder/new"},
           {"POST", "/purchaseOrder/new"},
           {"POST", "/party/new"},
           {"PUT", QByteArray("/update/party") + id},
           {"DELETE", QByteArray("/del/party") + id},
           {"GET", "/party/search?searchQuery=a&limit=10&type=customer"},
           {"GET", "/party/sale/credit"},
           {"GET", "/party/purchase/credit"},
           {"GET", QByteArray("/sales/credit-history") + id},
           {"POST", QByteArray("/sales/credit-history") + id},
           {"GET", QByteArray("/purchase/credit-history") + id},
           {"POST", QByteArray("/purchase/credit-history") + id},
           {"GET", QByteArray("/party/sale/credit") + id},
           {"GET", QByteArray("/party/purchase/credit") + id},
           {"PUT", QByteArray("/upd/salesOrder") + id},
           {"PUT", QByteArray("/upd/purchaseOrder") + id},
           {"DELETE", QByteArray("/salesOrder") + id},
           {"DELETE", QByteArray("/purchaseOrder") + id},
           {"GET", "/report?type=sale"},
           {"GET", "/report?type=report"},
           {"GET", "/myorders"},
           {"GET", QByteArray("/myorders/acceptall") + id},
           {"GET", QByteArray("/myorders/rejectall") + id},
           {"POST", "/myorders/new"}};
    // No token and one of the wrong length fail the size check of shopForToken, and the one of 'g'
    // fails its hex check. The one of 'a' has a valid shape and is refused only because the
    // sessions table has no row for it.
    const QList<QByteArray> badTokens = {{}, "not-a-token", QByteArray(64, 'a'), QByteArray(64, 'g')};
    for (const auto& [method, path] : endpoints) {
        for (const QByteArray& token : badTokens) {
            // The empty object lacks the fields that the writing endpoints need, so a 401 here
            // also shows that the session is checked before the input.
            const Reply r = Client(server.port(), token).send(method, path, "{}", "application/json");
            EXPECT_EQ(r.status, 401) << method.constData() << ' ' << path.constData();
            EXPECT_EQ(r.message(), "Please sign in") << method.constData() << ' ' << path.constData();
        }
    }
}

TEST_F(AccountTest, GetTokenIssuesAFreshWorkingToken)
{
    Client shop = server.newShop();
    const Reply r = shop.get("/get-token");
    ASSERT_EQ(r.status, 200);
    const QByteArray fresh = QByteArray::fromStdString(r.data["token"].get<std::string>());
    EXPECT_NE(fresh, shop.token());
    EXPECT_EQ(Client(server.port(), fresh).get("/me").status, 200);
    // The earlier token goes on working, since issueToken deletes only those sessions of the shop
    // that have expired.
    EXPECT_EQ(shop.get("/me").status, 200);
}

TEST_F(AccountTest, PasswordChangeChecksItsInputsAndEndsOtherSessions)
{
    Client shop = server.newShop();
    // A second session of the same shop, which the password change must end while the one that
    // asks for it lives on.
    Client other = server.signIn(shop.email, shop.password);
    const std::string old = shop.password.toStdString();
    struct Case {
        json body;
        int status;
    };
    // In order: a new password of seven characters, a confirmation that differs, a wrong old
    // password, and an old password sent as a number. Only the wrong old password is a 403; the
    // others are faulty input and get 400.
    const Case refused[] = {
        {{{"oldPassword", old}, {"newPassword", "short7c"}, {"confirmPassword", "short7c"}}, 400},
        {{{"oldPassword", old}, {"newPassword", "new password 1"}, {"confirmPassword", "new password 2"}}, 400},
        {{{"oldPassword", "not the password"},
          {"newPassword", "new password 1"},
          {"confirmPassword", "new password 1"}},
         403},
        {{{"oldPassword", 12345678}, {"newPassword", "new password 1"}, {"confirmPassword", "new password 1"}}, 400},
    };
    for (const Case& c : refused) {
        const Reply r = shop.put("/password/update", c.body);
        EXPECT_EQ(r.status, c.status) << c.body.dump();
        EXPECT_FALSE(r.message().empty());
    }
    // The old password still being accepted here also shows that none of the refused requests
    // changed it.
    const Reply ok
        = shop.put("/password/update",
                   {{"oldPassword", old}, {"newPassword", "new password 1"}, {"confirmPassword", "new password 1"}});
    ASSERT_EQ(ok.status, 200) << ok.body.constData();
    EXPECT_EQ(shop.get("/me").status, 200);
    EXPECT_EQ(other.get("/me").status, 401);
    // The old password must stop working at once, and the new one must work for a fresh sign-in.
    EXPECT_THROW(server.signIn(shop.email, shop.password), std::runtime_error);
    EXPECT_NO_THROW(server.signIn(shop.email, QStringLiteral("new password 1")));
}

TEST_F(AccountTest, TenFailedSignInsLockTheShopFor429AndOtherShopsStayOpen)
{
    Client shop = server.newShop();
    Client neighbour = server.newShop();
    const QByteArray wrong = json{{"email", shop.email.toStdString()}, {"password", "wrong password"}}.dump().c_str();
    // Ten is the bound for one account from one client address. reserveTry counts a try before its
    // password is checked, so each of these ten finds fewer than ten ahead of it and still gets
    // its 401.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(request(server.port(), "POST", "/api/v1/login", wrong).status, 401) << i;
    // The eleventh try finds ten failures and is refused before any password check; a refused try
    // is not itself recorded.
    const Reply locked = request(server.port(), "POST", "/api/v1/login", wrong);
    EXPECT_EQ(locked.status, 429);
    EXPECT_NE(locked.message().find("try again"), std::string::npos);
    // The right password is refused too while the lock lasts; another shop signs in.
    const QByteArray right
        = json{{"email", shop.email.toStdString()}, {"password", shop.password.toStdString()}}.dump().c_str();
    EXPECT_EQ(request(server.port(), "POST", "/api/v1/login", right).status, 429);
    // The neighbour signs in from the same address: its ten failures are below the 30 allowed for
    // one address, and none of them is on this account.
    EXPECT_NO_THROW(server.signIn(neighbour.email, neighbour.password));
}

TEST_F(AccountTest, PinLockSetVerifyChangeAndDelete)
{
    Client shop = server.newShop();
    EXPECT_EQ(shop.get("/pinstatus").data, json({{"status", false}}));
    EXPECT_EQ(shop.post("/verifypin", {{"pin", 123456}}).status, 400); // no PIN yet

    // A PIN that begins with 0 travels as the number its digits make.
    ASSERT_EQ(shop.post("/getpin", {{"pin", 12345}}).status, 200);
    EXPECT_EQ(shop.get("/pinstatus").data["status"], true);
    // A PIN that is already set is not overwritten by /getpin; changing it takes /editpin and the
    // old PIN.
    EXPECT_EQ(shop.post("/getpin", {{"pin", 111111}}).status, 409);
    EXPECT_EQ(shop.post("/verifypin", {{"pin", 12345}}).data["success"], true);
    // A wrong PIN is a normal answer of /verifypin, 200 with success false, while /editpin and
    // /deletepin answer 403 to it.
    const Reply wrong = shop.post("/verifypin", {{"pin", 654321}});
    EXPECT_EQ(wrong.status, 200);
    EXPECT_EQ(wrong.data["success"], false);
    // Text with a letter in it and a number of seven digits are malformed rather than wrong, hence
    // 400 instead of success false.
    EXPECT_EQ(shop.post("/verifypin", {{"pin", "12x"}}).status, 400);
    EXPECT_EQ(shop.post("/verifypin", {{"pin", 1234567}}).status, 400);

    EXPECT_EQ(shop.post("/editpin", {{"newPin", 222222}, {"oldPin", 999999}}).status, 403);
    ASSERT_EQ(shop.post("/editpin", {{"newPin", 222222}, {"oldPin", 12345}}).status, 200);
    // After the change the old PIN must fail as well as the new one pass; the first check alone
    // would also hold if the PIN had been lost.
    EXPECT_EQ(shop.post("/verifypin", {{"pin", 12345}}).data["success"], false);
    EXPECT_EQ(shop.post("/verifypin", {{"pin", 222222}}).data["success"], true);

    // The replaced PIN must not remove the lock either.
    EXPECT_EQ(shop.post("/deletepin", {{"pin", 12345}}).status, 403);
    ASSERT_EQ(shop.post("/deletepin", {{"pin", 222222}}).status, 200);
    EXPECT_EQ(shop.get("/pinstatus").data["status"], false);
}

TEST_F(AccountTest, TenWrongPinsLockPinChecksFor429)
{
    Client shop = server.newShop();
    ASSERT_EQ(shop.post("/getpin", {{"pin", 424242}}).status, 200);
    // Tries 100000 to 100009, none of which is the PIN set above, so all ten count as failures.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(shop.post("/verifypin", {{"pin", 100000 + i}}).data["success"], false) << i;
    // The right PIN is refused too, as the bound is checked first. /deletepin must answer the
    // same, or it would serve to go on guessing past the bound.
    EXPECT_EQ(shop.post("/verifypin", {{"pin", 424242}}).status, 429);
    EXPECT_EQ(shop.post("/deletepin", {{"pin", 424242}}).status, 429);
    // Only PIN checks are locked; the session itself goes on working.
    EXPECT_EQ(shop.get("/me").status, 200);
}

// Each worker keeps signed-in shops for a moment: a PIN or password change reaches all of them.
TEST(SessionCacheTest, PinAndPasswordChangesReachEveryWorker)
{
    // Cached sessions are kept per thread, so it takes several workers to show that a change made
    // through one reaches the others.
    TestServer server({{QStringLiteral("KESTROVA_WORKERS"), QStringLiteral("3")}});
    Client shop = server.newShop();
    const Client other = server.signIn(shop.email, shop.password);
    constexpr int kEveryWorkerTwice = 6; // one fresh connection per request, handed to the workers in turn
    // This round lets the workers cache the shop as it is without a PIN; without it the next round
    // would have no old entries to disprove.
    for (int i = 0; i < kEveryWorkerTwice; ++i)
        EXPECT_EQ(other.get("/pinstatus").data["status"], false) << i;
    ASSERT_EQ(shop.post("/getpin", {{"pin", 123456}}).status, 200);
    // An entry may live for up to 2,000 ms, so right after the change only the raised generation
    // keeps a worker from answering with the old shop.
    for (int i = 0; i < kEveryWorkerTwice; ++i)
        EXPECT_EQ(other.get("/pinstatus").data["status"], true) << i;
    const std::string old = shop.password.toStdString();
    ASSERT_EQ(shop.put("/password/update",
                       {{"oldPassword", old}, {"newPassword", "new password 1"}, {"confirmPassword", "new password 1"}})
                  .status,
              200);
    // The two clients alternate, so with three workers taking turns `other` meets them in the
    // order 1, 3, 2, 1, 3, 2: still each one twice. Its session must be gone on all of them, while
    // that of `shop` stays.
    for (int i = 0; i < kEveryWorkerTwice; ++i) {
        EXPECT_EQ(other.get("/me").status, 401) << i;
        EXPECT_EQ(shop.get("/me").status, 200) << i;
    }
}

} // namespace
