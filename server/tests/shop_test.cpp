// Expenses, online orders, shop isolation, bad input, the web pages and the command line.
#include "harness.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QThread>
#include <QTcpSocket>
#include <set>
#include <gtest/gtest.h>

using namespace kt;

namespace {

// Drives a test server over HTTP, raw sockets and its command line, and checks both the replies
// and what later reads show. GoogleTest builds the fixture anew for each test, so each begins with
// a new "Shop A"; tests on isolation add a second shop on the same server. Most tests write
// through the signed-in client, take the _id from the reply with id(), and use it in later paths.
// The raw requests bypass the client, so that malformed HTTP reaches the server exactly as
// written.
class ShopTest : public ::testing::Test {
protected:
    TestServer server;
    Client shop = server.newShop(QStringLiteral("Shop A"));

    // Gives the id as bytes, ready to be appended to a request path.
    static QByteArray id(const json& record) { return QByteArray::fromStdString(record["_id"].get<std::string>()); }
    // The amount is text, as in "18000", and the fixed createdAt lies in the past, so a server
    // that took it over would be noticed.
    json expenseBody(const char* header, const char* amount) const
    {
        return {{"header", header},        {"description", "monthly"},
                {"modeOfPayment", "Cash"}, {"amount", amount},
                {"id", nullptr},           {"createdAt", "2024-05-01T10:00:00.000"}};
    }
};

TEST_F(ShopTest, ExpensesAreRecordedListedChangedAndDeleted)
{
    const Reply created = shop.post("/add/expense", expenseBody("Rent", "18000"));
    ASSERT_EQ(created.status, 201) << created.body.constData();
    // A copy, kept to compare with later replies and to build the paths for the change and the
    // deletion.
    const json e = created.data["expense"];
    EXPECT_EQ(e["amount"], 18000);
    EXPECT_EQ(e["header"], "Rent");
    shop.post("/add/expense", expenseBody("Tea", "40"));
    const Reply all = shop.get("/expense/all");
    ASSERT_EQ(all.data["allExpense"].size(), 2u);
    EXPECT_EQ(all.data["allExpense"][0]["header"], "Tea"); // newest first
    // The single read must return the same object as the reply to the creation, field for field.
    EXPECT_EQ(shop.get("/expense/" + id(e)).data["expense"], e);

    json change = expenseBody("Rent (May)", "18500");
    change["id"] = e["_id"];
    const Reply updated = shop.put("/update/expense/" + id(e), change);
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(updated.data["expense"]["amount"], 18500);
    // The first change brings the revision to 1.
    EXPECT_EQ(updated.data["expense"]["__v"], 1);
    ASSERT_EQ(shop.del("/del/expense/" + id(e)).status, 200);
    EXPECT_EQ(shop.get("/expense/" + id(e)).status, 404);
    // Only the deleted expense is gone; the one for tea stays in the list.
    EXPECT_EQ(shop.get("/expense/all").data["allExpense"].size(), 1u);
    // An expense is a whole, non-negative number of rupees, so a fraction, a minus sign, letters
    // and an empty text are each refused.
    for (const char* bad : {"12.5", "-3", "abc", ""})
        EXPECT_EQ(shop.post("/add/expense", expenseBody("X", bad)).status, 400) << bad;
}

TEST_F(ShopTest, AChangedExpenseCarriesTheTimeOfItsLastSaveAndListsFirst)
{
    const Reply rent = shop.post("/add/expense", expenseBody("Rent", "18000"));
    ASSERT_EQ(rent.status, 201);
    ASSERT_EQ(shop.post("/add/expense", expenseBody("Tea", "40")).status, 201);
    const json first = rent.data["expense"];
    EXPECT_EQ(first["createdAt"], first["updatedAt"]); // the client's createdAt is not taken: the server's clock is
    // Turned into milliseconds since the epoch so that it can be compared with the clock in the
    // loop below.
    const qint64 firstSave
        = QDateTime::fromString(QString::fromStdString(first["createdAt"]), Qt::ISODateWithMs).toMSecsSinceEpoch();
    // Times are kept to the millisecond. Without this wait both saves could fall on the same one,
    // and the test for a later createdAt would fail by chance.
    while (QDateTime::currentMSecsSinceEpoch() <= firstSave) // the next save must fall on a later millisecond
        QThread::yieldCurrentThread();

    const Reply changed = shop.put("/update/expense/" + id(first), expenseBody("Rent", "18500"));
    ASSERT_EQ(changed.status, 200);
    const json& e = changed.data["expense"];
    // Comparing as text works because both times have the same ISO format, with the largest unit
    // first.
    EXPECT_GT(e["createdAt"].get<std::string>(), first["createdAt"].get<std::string>());
    EXPECT_EQ(e["createdAt"], e["updatedAt"]);
    const Reply all = shop.get("/expense/all");
    // Tea was saved after the first save of Rent, so Rent can lead the list only through its
    // change.
    EXPECT_EQ(all.data["allExpense"][0]["header"], "Rent"); // newest save first
    EXPECT_EQ(all.data["allExpense"][0]["createdAt"], e["createdAt"]);
}

TEST_F(ShopTest, OnlineOrdersArriveAsABareArrayAndAcceptOrRejectSetsEveryLine)
{
    // The price of 49.6 is chosen to show rounding: the order line further down carries 50.
    const json tea = shop.product(QStringLiteral("Tea"), 49.6, 10);
    const json cake = shop.product(QStringLiteral("Cake"), 120, 5);
    // The phone number is beyond the range of a 32-bit integer, so it shows that such numbers come
    // back whole.
    const json address{{"name", "Kavya"}, {"city", "Pune"}, {"phoneNumber", 9800000000LL}, {"pinCode", "411005"}};
    const Reply placed = shop.post(
        "/myorders/new",
        {{"consumer", "c-1"},
         {"addresses", address},
         {"items", {{{"productId", tea["_id"]}, {"quantity", 2}}, {{"productId", cake["_id"]}, {"quantity", 1}}}}});
    ASSERT_EQ(placed.status, 201) << placed.body.constData();
    // Sent without addresses; the list must then leave the key out of this order, not show it as
    // null.
    ASSERT_EQ(shop.post("/myorders/new", {{"items", {{{"productId", tea["_id"]}, {"quantity", 1}}}}}).status, 201);

    const Reply list = shop.get("/myorders");
    ASSERT_EQ(list.status, 200);
    ASSERT_TRUE(list.data.is_array());
    ASSERT_EQ(list.data.size(), 2u);
    // Orders are listed in the order they were placed, unlike expenses, where the newest comes
    // first. The reference stays valid because the reply it points into lives to the end of the
    // test.
    const json& first = list.data[0];
    EXPECT_EQ(first["addresses"]["phoneNumber"], 9800000000LL);
    EXPECT_EQ(first["items"][0]["productName"], "Tea");
    EXPECT_EQ(first["items"][0]["productPrice"], 50);
    EXPECT_EQ(first["items"][0]["status"], "pending");
    EXPECT_FALSE(list.data[1].contains("addresses"));

    // Accepting is a GET and answers with the whole list, so one reply shows both the changed
    // order and the untouched one.
    const Reply accepted = shop.get("/myorders/acceptall/" + id(first));
    ASSERT_EQ(accepted.status, 200);
    ASSERT_TRUE(accepted.data.is_array());
    for (const json& item : accepted.data[0]["items"])
        EXPECT_EQ(item["status"], "confirmed");
    EXPECT_EQ(accepted.data[1]["items"][0]["status"], "pending");
    // An order already accepted can't be rejected afterwards: the answer is 409, a conflict with
    // its state.
    EXPECT_EQ(shop.get("/myorders/rejectall/" + id(first)).status, 409);
    ASSERT_EQ(shop.get("/myorders/rejectall/" + id(list.data[1])).status, 200);
    // Read again from the server, so the rejection is seen to be stored and not just reported.
    EXPECT_EQ(shop.get("/myorders").data[1]["items"][0]["status"], "rejected");
    // The id has the right form, 24 hexadecimal digits, but names no product, so this tests the
    // lookup and not the format.
    EXPECT_EQ(
        shop.post("/myorders/new", {{"items", {{{"productId", "0123456789abcdef01234567"}, {"quantity", 1}}}}}).status,
        400);
}

TEST_F(ShopTest, APlacedOnlineOrderIsAnsweredWithThatOrderAsTheListShowsIt)
{
    const json tea = shop.product(QStringLiteral("Tea"), 20, 10);
    const json cake = shop.product(QStringLiteral("Cake"), 120, 5);
    Client other = server.newShop(QStringLiteral("Shop B"));
    const json bread = other.product(QStringLiteral("Bread"), 35, 10);
    // Uses EXPECT because the ASSERT macros return without a value and so don't compile in a
    // function that returns one.
    auto place = [](const Client& client, json body) {
        const Reply placed = client.post("/myorders/new", body);
        EXPECT_EQ(placed.status, 201) << placed.body.constData();
        EXPECT_EQ(placed.data["success"], true);
        return placed.data["order"];
    };
    const json first = place(shop, {{"consumer", "c-1"}, {"items", {{{"productId", tea["_id"]}, {"quantity", 2}}}}});
    // Another shop's order is placed between the two, so an answer that picked the newest order
    // without regard to the shop, or counted across shops, would have a chance to show.
    place(other, {{"items", {{{"productId", bread["_id"]}, {"quantity", 1}}}}});
    const json second = place(
        shop,
        {{"addresses", {{"name", "Kavya"}, {"city", "Pune"}}},
         {"items", {{{"productId", cake["_id"]}, {"quantity", 1}}, {{"productId", tea["_id"]}, {"quantity", 3}}}}});

    const Reply list = shop.get("/myorders");
    ASSERT_EQ(list.data.size(), 2u);
    // Compared as dumped text, so the reply and the list entry must match in every field, value
    // and line.
    EXPECT_EQ(first.dump(), list.data[0].dump());
    EXPECT_EQ(second.dump(), list.data[1].dump());
    ASSERT_EQ(second["items"].size(), 2u);
    // The lines keep the order in which they were sent: cake first, though tea was created before
    // it.
    EXPECT_EQ(second["items"][0]["productName"], "Cake");
}

TEST_F(ShopTest, AnotherShopNeverSeesOrChangesThisShopsRecords)
{
    const json tea = shop.product(QStringLiteral("Tea"), 10, 10);
    const json anita = shop.party(QStringLiteral("Anita"), "customer");
    // Sold on credit, so that it leaves traces in three places: the order itself, one tea less in
    // stock and a balance of 10 for the customer.
    const json sale{{"orderItems", {{{"price", 10.0}, {"quantity", 1}, {"product", tea["_id"]}}}},
                    {"modeOfPayment", "Credit"},
                    {"party", anita["_id"]},
                    {"invoiceNum", "X1"}};
    const json order = shop.post("/salesOrder/new", sale).data["order"];
    const json expense = shop.post("/add/expense", expenseBody("Rent", "100")).data["expense"];
    ASSERT_EQ(shop.post("/myorders/new", {{"items", {{{"productId", tea["_id"]}, {"quantity", 1}}}}}).status, 201);
    // The id is taken from the list, to be used in the other shop's attempt to accept the order.
    const json online = shop.get("/myorders").data[0];

    Client other = server.newShop(QStringLiteral("Shop B"));
    // Reads.
    EXPECT_TRUE(other.get("/inventory/me").data["inventories"].empty());
    // The keyword search is checked apart from the plain list, since a search that forgot the shop
    // would find this tea.
    EXPECT_TRUE(other.get("/inventory/me?keyword=tea").data["inventories"].empty());
    EXPECT_TRUE(other.get("/party/sale/credit").data["data"].empty());
    EXPECT_TRUE(other.get("/party/search?searchQuery=an&limit=10&type=customer").data["allParty"].empty());
    EXPECT_TRUE(other.get("/expense/all").data["allExpense"].empty());
    EXPECT_TRUE(other.get("/report?type=sale").data["sales"].empty());
    EXPECT_TRUE(other.get("/report?type=report").data["inventories"].empty());
    EXPECT_TRUE(other.get("/myorders").data.empty());
    // Each path names a record that exists, but in the first shop. The answer is 404, as for an id
    // that was never used, so it doesn't reveal that the record is there.
    const QList<QByteArray> foreignReads = {"/inventory/" + id(tea), "/party/sale/credit/" + id(anita),
                                            "/sales/credit-history/" + id(anita), "/expense/" + id(expense)};
    for (const QByteArray& path : foreignReads)
        EXPECT_EQ(other.get(path).status, 404) << path.constData();
    // Writes.
    EXPECT_EQ(other.form("PUT", "/update/inventory/" + id(tea), {{"name", "Mine"}, {"sellingPrice", "1"}}).status, 404);
    EXPECT_EQ(other.del("/del/inventory/" + id(tea)).status, 404);
    EXPECT_EQ(other.put("/update/party/" + id(anita), {{"name", "Mine"}, {"type", "customer"}}).status, 404);
    EXPECT_EQ(other.del("/del/party/" + id(anita)).status, 404);
    // If this settlement of 5 went through, the balance of 10 checked at the end would have
    // dropped to 5.
    EXPECT_EQ(other.post("/sales/credit-history/" + id(anita), {{"modeOfPayment", "Settle"}, {"amount", 5}}).status,
              404);
    EXPECT_EQ(other.put("/upd/salesOrder/" + id(order), {{"total", 0}}).status, 404);
    EXPECT_EQ(other.del("/salesOrder/" + id(order)).status, 404);
    EXPECT_EQ(other.put("/update/expense/" + id(expense), expenseBody("Mine", "1")).status, 404);
    EXPECT_EQ(other.del("/del/expense/" + id(expense)).status, 404);
    EXPECT_EQ(other.get("/myorders/acceptall/" + id(online)).status, 404);
    // The foreign ids are in the body here, not in the path, so the answer is 400 for bad input
    // and not 404.
    EXPECT_EQ(other.post("/salesOrder/new", sale).status, 400); // A's product and party
    EXPECT_EQ(other.post("/myorders/new", {{"items", {{{"productId", tea["_id"]}, {"quantity", 1}}}}}).status, 400);
    // A's records are as they were.
    EXPECT_EQ(shop.get("/inventory/" + id(tea)).data["inventory"]["name"], "Tea");
    // 10 in stock less the 1 sold by the shop itself; a sale by the other shop would have left 8.
    EXPECT_EQ(shop.get("/inventory/" + id(tea)).data["inventory"]["quantity"], 9);
    EXPECT_EQ(shop.get("/party/sale/credit/" + id(anita)).data["data"]["balance"], 10);
    EXPECT_EQ(shop.get("/expense/all").data["allExpense"].size(), 1u);
    // Still pending, so the other shop's attempt to accept the order changed nothing.
    EXPECT_EQ(shop.get("/myorders").data[0]["items"][0]["status"], "pending");
}

TEST_F(ShopTest, BadRequestsAnswer4xxWithAMessageAndTheServerGoesOn)
{
    // Ends with its own line break, so it can be placed between other header lines or directly
    // before the empty line that closes them.
    const QByteArray cookie = "Cookie: token=" + shop.token() + "\r\n";
    struct Case {
        const char* what;
        QByteArray raw;
        int status;
    };
    // Content-Length is counted from the body, so the framing is right and only the body or its
    // type can be the reason for a refusal.
    auto post = [&](const QByteArray& path, const QByteArray& body, const QByteArray& type = "application/json") {
        return "POST /api/v1" + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + cookie
            + "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    auto get = [&](const QByteArray& path) {
        return "GET /api/v1" + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + cookie + "\r\n";
    };
    const Case cases[] = {
        {"malformed JSON", post("/party/new", "{\"name\": \"A\", "), 400},
        {"JSON array", post("/party/new", "[1, 2]"), 400},
        {"JSON string", post("/party/new", "\"party\""), 400},
        {"empty body", post("/party/new", ""), 400},
        {"wrong type of name", post("/party/new", R"({"name": 5, "type": "customer"})"), 400},
        {"missing type", post("/party/new", R"({"name": "A"})"), 400},
        {"control character", post("/party/new", R"({"name": "A\u0000B", "type": "customer"})"), 400},
        {"not JSON content", post("/party/new", "name=A", "application/x-www-form-urlencoded"), 415},
        {"deep nesting", post("/party/new", QByteArray(1000, '[') + QByteArray(1000, ']')),
         400}, // within the 16 KB of a record
        {"huge number", post("/add/expense", R"({"header": "A", "amount": 1e400})"), 400},
        {"amount too large", post("/add/expense", R"({"header": "A", "amount": 99999999999999999999})"), 400},
        {"oversized body", post("/party/new", "{\"name\": \"" + QByteArray(2 * 1024 * 1024, 'a') + "\"}"), 413},
        {"id with dots", get("/inventory/..%2F..%2Fetc%2Fpasswd"), 404},
        {"id with a slash", get("/inventory/0123456789abcdef01234567%2Fx"), 404},
        {"id with NUL", get("/expense/0123456789abcdef0123456%00"), 404},
        {"id in capitals", get("/expense/0123456789ABCDEF01234567"), 404},
        {"id with quote", get("/party/sale/credit/'%20OR%20'1'='1"), 404},
        {"unknown path", get("/no/such/thing"), 404},
        {"wrong method", "DELETE /api/v1/me HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + cookie + "\r\n", 405},
        {"chunked body",
         "POST /api/v1/party/new HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n" + cookie + "\r\n0\r\n\r\n",
         411},
        {"bad content length", "POST /api/v1/party/new HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", 400},
        {"not HTTP", "HELLO\r\n\r\n", 400},
        {"header too large", "GET /api/v1/me HTTP/1.1\r\nX: " + QByteArray(20000, 'a') + "\r\n\r\n", 431},
        {"picture path with dots", "GET /uploads/..%2F..%2Fshop.db HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"picture path with segments", "GET /uploads/../../shop.db HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"space before the colon", "POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Length : 2\r\n\r\n{}", 400},
        {"tab before the colon", "GET /api/v1/me HTTP/1.1\r\nHost\t: x\r\n\r\n", 400},
        {"folded header", "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n  2\r\n\r\n", 400},
        {"version 1.7", "GET /api/v1/me HTTP/1.7\r\nHost: x\r\n\r\n", 400},
        {"version 2.0", "GET /api/v1/me HTTP/2.0\r\nHost: x\r\n\r\n", 400},
        {"lower-case version", "GET /api/v1/me http/1.1\r\nHost: x\r\n\r\n", 400},
        {"HTTP/1.1 without Host", "GET /api/v1/me HTTP/1.1\r\n" + cookie + "\r\n", 400},
        {"two Hosts", "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400},
        {"bare LF line", "GET /api/v1/me HTTP/1.1\nHost: x\r\n\r\n", 400},
        {"two spaces in the request line", "GET  /api/v1/me HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"control character in a value", "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-A: a\x01b\r\n\r\n", 400},
        {"method with a slash", "GE/T /api/v1/me HTTP/1.1\r\nHost: x\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        const Reply r = rawRequest(server.port(), c.raw);
        // Only the first 200 bytes of the body are printed, to keep the output of a failure short.
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.left(200).constData();
        // Even a request that isn't HTTP gets a JSON object with a message. The order of the
        // checks matters: looking up a key by name in an array would throw, so is_object() comes
        // first.
        EXPECT_TRUE(r.data.is_object() && r.data["message"].is_string() && !r.message().empty()) << c.what;
    }
    // Names with SQL in them are kept as text.
    const json tricky = shop.party(QStringLiteral("Robert'); DROP TABLE parties; --"), "customer");
    EXPECT_EQ(tricky["name"], "Robert'); DROP TABLE parties; --");
    // The query decodes to '); DROP and finds the party, so quotes are plain text in a search as
    // well as in a name.
    EXPECT_EQ(shop.get("/party/search?searchQuery=%27%29%3B%20DROP&type=customer").data["allParty"].size(), 1u);
    // One party in all: the table still exists, and none of the refused requests above stored one.
    EXPECT_EQ(shop.get("/party/sale/credit").data["data"].size(), 1u);
    // The session from before the bad requests still works, so none of them brought the server
    // down.
    EXPECT_EQ(shop.get("/me").status, 200);
}

TEST_F(ShopTest, TheTwoWebPagesAreServed)
{
    for (const char* path : {"/privacy-policy", "/terms-and-condition"}) {
        // Sent with no cookie and outside /api/v1: these pages are open to visitors who aren't
        // signed in.
        const Reply r = request(server.port(), "GET", path);
        EXPECT_EQ(r.status, 200) << path;
        // Tests only the start of the value, so that a charset may follow.
        EXPECT_TRUE(r.header("content-type").startsWith("text/html")) << path;
        EXPECT_TRUE(r.body.contains("<h1>")) << path;
    }
}

TEST_F(ShopTest, KeepAliveServesSeveralRequestsOnOneConnection)
{
    // Has no Connection header, because HTTP/1.1 keeps the connection open unless told otherwise.
    const QByteArray one = "GET /api/v1/pinstatus HTTP/1.1\r\nHost: x\r\nCookie: token=" + shop.token() + "\r\n\r\n";
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(one + one + one); // pipelined
    QByteArray in;
    // The replies may arrive in one read or in many, so the bytes are gathered until three status
    // lines are there. Five seconds without new data end the loop too, and then the count below
    // fails instead of the test hanging.
    while (in.count("HTTP/1.1 200") < 3 && socket.waitForReadyRead(5000))
        in += socket.readAll();
    EXPECT_EQ(in.count("{\"status\":false}"), 3);
}

TEST_F(ShopTest, CommandLineRefusesBadShopsAndTheDemoShopSignsIn)
{
    // The options shared by the refused attempts; each attempt adds its own email and the one
    // thing that is wrong.
    const QStringList base = {QStringLiteral("create-shop"), QStringLiteral("--db"), server.dbSpec(),
                              QStringLiteral("--business-name"), QStringLiteral("X")};
    QByteArray out, err;
    // A password of seven characters is refused, though the email is new.
    EXPECT_NE(server.run(base + QStringList{QStringLiteral("--email"), QStringLiteral("short@shop.test")}, "1234567\n",
                         &out, &err),
              0);
    // The password is long enough here, so only the email, which belongs to the fixture's shop,
    // can be the reason.
    EXPECT_NE(
        server.run(base + QStringList{QStringLiteral("--email"), shop.email}, "long enough password\n", &out, &err), 0);
    EXPECT_TRUE(err.contains("exists already")) << err.constData();
    EXPECT_NE(server.run(base
                             + QStringList{QStringLiteral("--email"), QStringLiteral("a@b.c"),
                                           QStringLiteral("--tax-file"), QStringLiteral("yearly")},
                         "long enough password\n"),
              0);
    // Exit code 2 marks a command line that can't be used: serve with nothing but a database, and
    // below it an unknown command.
    EXPECT_EQ(server.run({QStringLiteral("serve"), QStringLiteral("--db"), server.dbSpec()}, {}), 2);
    EXPECT_EQ(server.run({QStringLiteral("frobnicate")}, {}), 2);

    ASSERT_EQ(server.run({QStringLiteral("demo"), QStringLiteral("--db"), server.dbSpec()}, {}, &out), 0);
    // A PostgreSQL database can outlive a test run, and a demo shop that exists already is
    // reported without its password, so the rest of the test would have no way to sign in.
    if (server.postgres() && out.startsWith("demo shop exists"))
        GTEST_SKIP() << "this PostgreSQL database had its demo shop before";
    const QList<QByteArray> lines = out.split('\n');
    // Stops the test here if lines are missing, since the next statements read the second and
    // third line.
    ASSERT_GE(lines.size(), 3);
    // Cuts off the seven characters before the email; the password below has ten characters before
    // it.
    const QString email = QString::fromUtf8(lines[1].mid(7));
    const QString password = QString::fromUtf8(lines[2].mid(10));
    EXPECT_EQ(lines[0], "demo shop created");
    Client demo = server.signIn(email, password);
    // A full first page of 20, so the demo shop has at least that many products.
    EXPECT_EQ(demo.get("/inventory/me?page=1&limit=20").data["inventories"].size(), 20u);
    EXPECT_GT(demo.get("/report?type=sale").data["sales"].size(), 40u);
    EXPECT_GT(demo.get("/report?type=purchase").data["purchase"].size(), 3u);
    EXPECT_GT(demo.get("/expense/all").data["allExpense"].size(), 3u);
    // A set keeps each status once, however many orders share it. It is compared with the full
    // list below, so both a missing status and an unexpected one fail.
    std::set<std::string> states;
    const Reply online = demo.get("/myorders");
    for (const json& o : online.data)
        states.insert(o["items"][0]["status"].get<std::string>());
    EXPECT_EQ(states,
              (std::set<std::string>{"pending", "confirmed", "on the way", "delivered", "completed", "returned",
                                     "rejected"}));
    // Each product sets one of the two flags, so both are true only if the demo stock has products
    // with a GST rate and products without.
    bool withGst = false, withoutGst = false;
    // The reply gets a name because the loop runs over a reference into it; a temporary reply
    // would be gone before the first step.
    const Reply stock = demo.get("/report?type=report");
    for (const json& p : stock.data["inventories"])
        (p["GSTRate"].is_null() ? withoutGst : withGst) = true;
    EXPECT_TRUE(withGst && withoutGst);
    // This month's GST returns show every section: B2B within the state and to another, B2C large
    // and small, nil-rated sales, HSN rows, documents, and input tax credit.
    const QByteArray period = QDate::currentDate().toString(QStringLiteral("MMyyyy")).toLatin1();
    const json gstr1 = demo.get("/gst/gstr1?period=" + period).data;
    // Each section only has to hold something; the checks after the loop look at chosen figures in
    // some of them.
    for (const json& section : {gstr1["b2b"], gstr1["b2cl"], gstr1["b2cs"], gstr1["nil"]["inv"],
                                gstr1["hsn"]["hsn_b2b"], gstr1["hsn"]["hsn_b2c"], gstr1["doc_issue"]["doc_det"][0]["docs"]})
        EXPECT_FALSE(section.empty()) << gstr1.dump();
    // A GSTIN begins with the two-digit code of its state, so the first two characters tell where
    // a buyer is registered.
    std::set<std::string> buyerStates;
    for (const json& buyer : gstr1["b2b"])
        buyerStates.insert(buyer["ctin"].get<std::string>().substr(0, 2));
    // Exactly two states, which gives the demo shop sales both within its own state and to
    // another.
    EXPECT_EQ(buyerStates, (std::set<std::string>{"27", "29"}));
    EXPECT_GT(gstr1["b2cl"][0]["inv"][0]["val"].get<double>(), 100000);
    // Checks the central tax part of the net input tax credit, so the demo purchases must count
    // towards the return and not just its sales.
    EXPECT_GT(demo.get("/gst/gstr3b?period=" + period).data["itc_elg"]["itc_net"]["camt"].get<double>(), 0);

    // A second run keeps the shop and shows no password.
    ASSERT_EQ(server.run({QStringLiteral("demo"), QStringLiteral("--db"), server.dbSpec()}, {}, &out), 0);
    // The second run also exits with 0: a demo shop that is already there is no error.
    EXPECT_TRUE(out.startsWith("demo shop exists"));
    EXPECT_FALSE(out.contains(password.toUtf8()));
}

TEST_F(ShopTest, EachRouteTakesABodyThatFitsItAndCrowdedObjectsAreRefused)
{
    // The JSON around the padding adds 12 bytes, so a size of 5 * 1024 gives a body of 5132 bytes.
    auto padded = [](qsizetype size) { return "{\"name\": \"" + QByteArray(size, 'a') + "\"}"; };
    const QList<QPair<QByteArray, QByteArray>> headers{{"Cookie", "token=" + shop.token()},
                                                       {"Content-Type", "application/json"}};
    struct Case {
        const char* target;
        qsizetype size;
        // Tells only whether the size is refused. A body that fits may still be turned down for
        // another reason, as it holds nothing but a name.
        bool refused;
    };
    // The limit depends on the route: 5 KB are too much for a login, while an expense may have 10
    // KB but not 20, and a sale 1 MB but not 3. The path is compared after decoding, so %69, an
    // escaped i, still means login.
    const Case cases[] = {
        {"/api/v1/login", 5 * 1024, true},
        {"/api/v1//login", 5 * 1024, true}, // doubled slashes choose no other limit
        {"/api/v1/log%69n", 5 * 1024, true}, // nor do escapes
        {"/api/v1/verifypin", 5 * 1024, true},
        {"/api/v1/add/expense", 20 * 1024, true},
        {"/api/v1/party/new", 2 * 1024 * 1024, true},
        {"/api/v1/salesOrder/new", 1024 * 1024, false}, // a bill of thousands of lines
        {"/api/v1/salesOrder/new", 3 * 1024 * 1024, true},
        {"/api/v1/add/expense", 10 * 1024, false},
    };
    for (const Case& c : cases) {
        const Reply r = request(server.port(), "POST", c.target, padded(c.size), headers);
        if (c.refused) {
            EXPECT_EQ(r.status, 413) << c.target << ' ' << c.size;
            EXPECT_NE(r.message().find("too large"), std::string::npos) << r.body.constData();
        } else {
            // Any other status will do, since only the size is tested here.
            EXPECT_NE(r.status, 413) << c.target << ' ' << c.size;
        }
    }
    json crowded = expenseBody("Rent", "100");
    // The expense starts with 6 keys, so the loop adds extra0 to extra94 and stops at 101, one
    // more than is allowed.
    for (int i = 0; crowded.size() <= 100; ++i)
        crowded["extra" + std::to_string(i)] = i;
    const Reply refused = shop.post("/add/expense", crowded);
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.message().find("more than 100 keys"), std::string::npos) << refused.body.constData();
    // Takes away one key and leaves exactly 100, so the two requests test both sides of the limit.
    crowded.erase("extra0");
    EXPECT_EQ(shop.post("/add/expense", crowded).status, 201) << "100 keys are taken";
    // One expense in the list: the crowded request stored nothing, and the one with 100 keys was
    // kept despite its unknown keys.
    EXPECT_EQ(shop.get("/expense/all").data["allExpense"].size(), 1u);
}

} // namespace
