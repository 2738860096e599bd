// A long report goes out in parts while it is written; short replies and refusals stay whole.
#include "harness.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

// The same stored sales are fetched twice, once in parts and once whole, so the second reply
// serves as the expected bytes of the first.
TEST(ReportPartsTest, ALongReportComesInPartsWithTheBytesOfTheWholeReply)
{
    // A part of 2048 bytes is small enough for twelve sales to fill several.
    TestServer server({{QStringLiteral("KESTROVA_REPLY_PART_BYTES"), QStringLiteral("2048")}});
    Client shop = server.newShop(QStringLiteral("Parts Shop"));
    const json tea = shop.product(QStringLiteral("Tea"), 10, 1000);
    // The quotes need escaping in JSON and ₹ takes three bytes in UTF-8, so text that a part may
    // cut through is covered too.
    const json soap = shop.product(QStringLiteral("Soap \"Rose\" ₹"), 25, 1000);
    const json customer = shop.party(QStringLiteral("Asha"), "customer");
    for (int i = 0; i < 12; ++i) {
        // Sales 0, 3, 6 and 9 are on credit and name the customer; the other eight are cash with a
        // null party.
        const bool credit = i % 3 == 0;
        json items = json::array();
        // Tea stands twice in each order, so repeated products must stay separate lines. The
        // twelve sales take 60 tea and 30 soap, well within the stock of 1000.
        for (const json& product : {tea, soap, tea})
            items.push_back({{"product", product["_id"]},
                             {"quantity", 1 + i % 4},
                             {"price", 10 + i},
                             {"saleCGST", "9.00"},
                             {"saleSGST", i % 2 ? json("9.00") : json(nullptr)},
                             {"baseSellingPrice", "100.00"},
                             {"saleIGST", "18.00"}});
        const json sale = {{"orderItems", items},
                           {"modeOfPayment", credit ? "Credit" : "Cash"},
                           {"party", credit ? customer["_id"] : json(nullptr)},
                           {"invoiceNum", QStringLiteral("P%1").arg(i).toStdString()},
                           {"reciverName", i % 2 ? json("Ravi") : json(nullptr)},
                           {"businessName", nullptr},
                           {"businessAddress", nullptr},
                           {"gst", nullptr}};
        ASSERT_EQ(shop.post("/salesOrder/new", sale).status, 201) << i;
    }
    // These two requests do not go through the shop client, so they carry its token and the full
    // path themselves.
    const QByteArray cookie = "token=" + shop.token();
    const QByteArray target = "/api/v1/report?type=sale";

    const Reply inParts = request(server.port(), "GET", target, {}, {{"Cookie", cookie}});
    ASSERT_EQ(inParts.status, 200);
    EXPECT_EQ(inParts.header("transfer-encoding"), "chunked");
    EXPECT_TRUE(inParts.header("content-length").isEmpty());
    // HTTP/1.0 cannot take parts: the same report comes whole, with its length.
    const Reply whole = rawRequest(server.port(), "GET " + target + " HTTP/1.0\r\nCookie: " + cookie + "\r\n\r\n");
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.header("content-length"), QByteArray::number(whole.body.size()));
    // Over 8192 bytes means more than four parts' worth, so the comparison below cannot pass on a
    // report that fits in one part.
    EXPECT_GT(whole.body.size(), 4 * 2048);
    EXPECT_EQ(inParts.body, whole.body);
    ASSERT_EQ(inParts.data["sales"].size(), 12u);
    for (const json& order : inParts.data["sales"]) {
        ASSERT_EQ(order["orderItems"].size(), 3u);
        // Index 1 is the soap, between the two teas.
        EXPECT_EQ(order["orderItems"][1]["product"]["name"], "Soap \"Rose\" ₹");
        // Checked both ways: a cash sale has no party, and a credit sale must have one.
        EXPECT_EQ(order["party"].is_null(), order["modeOfPayment"] == "Cash");
    }

    // Nothing goes out before a part's worth is written: a short reply or a refusal is whole.
    for (const char* shortOne : {"/report?type=purchase", "/report?type=sale&start_date=yesterday"}) {
        const Reply r = shop.get(shortOne);
        EXPECT_TRUE(r.status == 200 || r.status == 400) << shortOne;
        EXPECT_EQ(r.header("content-length"), QByteArray::number(r.body.size())) << shortOne;
        EXPECT_TRUE(r.header("transfer-encoding").isEmpty()) << shortOne;
    }
}

} // namespace
