// Products: the form, pages, search, pictures, changes and deletion.
#include "harness.h"

#include <QDir>

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace kt;

namespace {

// Drives the product routes through forms, JSON and raw requests and reads the results back
// through the list, the single product and the picture URL. Creating answers 201 with the stored
// product, whose _id then leads to the read, update and delete routes; __v counts its revisions
// and lets an edit say which state it was based on. Where new products are refused, the tests also
// read the list, to show that a refused form leaves nothing behind. The fixture holds only the
// server, and each test makes its own shop, starting from an empty list.
class InventoryTest : public ::testing::Test {
protected:
    TestServer server;
};

// Form fields all arrive as text. Prices and stock come back as numbers, while barcode, rate and
// tax figures stay text with the digits as sent.
TEST_F(InventoryTest, TheClientsFormWithGstCreatesAProductThatReadsBackAsSent)
{
    Client shop = server.newShop();
    const Reply r = shop.form("POST", "/inventory/new",
                              {{"name", "Masala Chai", {}},
                               {"purchasePrice", "59", {}},
                               {"sellingPrice", "118", {}},
                               {"barCode", "8901234", {}},
                               {"quantity", "12", {}},
                               {"id", "", {}},
                               {"expiryDate", "2025-03-31 00:00:00.000", {}},
                               {"GSTRate", "18", {}},
                               {"saleSGST", "9.00", {}},
                               {"saleCGST", "9.00", {}},
                               {"saleIGST", "18.00", {}},
                               {"purchaseSGST", "4.50", {}},
                               {"purchaseCGST", "4.50", {}},
                               {"purchaseIGST", "9.00", {}},
                               {"condition", "true", {}},
                               {"baseSellingPrice", "100.00", {}},
                               {"basePurchasePrice", "50.00", {}}});
    ASSERT_EQ(r.status, 201) << r.body.constData();
    const json& p = r.data["inventory"];
    EXPECT_EQ(p["name"], "Masala Chai");
    // The type is checked on its own because a JSON comparison treats 118 and 118.0 as equal, so
    // the next line would pass for an integer too.
    EXPECT_TRUE(p["sellingPrice"].is_number_float());
    EXPECT_EQ(p["sellingPrice"], 118.0);
    EXPECT_EQ(p["purchasePrice"], 59.0);
    EXPECT_EQ(p["quantity"], 12);
    EXPECT_EQ(p["barCode"], "8901234");
    EXPECT_EQ(p["GSTRate"], "18");
    EXPECT_EQ(p["saleCGST"], "9.00");
    EXPECT_EQ(p["saleIGST"], "18.00");
    EXPECT_EQ(p["baseSellingPrice"], "100.00");
    EXPECT_EQ(p["basePurchasePrice"], "50.00");
    // The form's date has a space and no zone; it is answered in ISO form at midnight UTC, with
    // the day unchanged.
    EXPECT_EQ(p["expiryDate"], "2025-03-31T00:00:00.000Z");
    EXPECT_EQ(p["__v"], 0);
    EXPECT_TRUE(p["createdAt"].is_string());

    const Reply one = shop.get("/inventory/" + QByteArray::fromStdString(p["_id"]));
    ASSERT_EQ(one.status, 200);
    // Comparing whole objects also covers the fields not checked one by one above.
    EXPECT_EQ(one.data["inventory"], p);
}

TEST_F(InventoryTest, AProductWithoutGstHasNullTaxFigures)
{
    Client shop = server.newShop();
    const json p = shop.product(QStringLiteral("Samosa"), 20, 5);
    // The figures are null rather than zero, so a product without GST differs from one taxed at
    // 0%.
    for (const char* key : {"GSTRate", "saleCGST", "saleSGST", "saleIGST", "baseSellingPrice", "purchaseIGST",
                            "basePurchasePrice", "image"})
        EXPECT_TRUE(p[key].is_null()) << key;
}

TEST_F(InventoryTest, PagesHoldTwentyInTheSameOrderEveryTime)
{
    Client shop = server.newShop();
    // Padding to two digits gives Item 00 to Item 44, distinct names whose alphabetical order
    // equals that of creation.
    for (int i = 0; i < 45; ++i)
        shop.product(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), 10 + i, i);
    std::vector<std::string> all;
    for (int page = 1; page <= 3; ++page) {
        const Reply r = shop.get("/inventory/me?page=" + QByteArray::number(page) + "&limit=20");
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.data["inventories"].size(), page < 3 ? 20u : 5u);
        EXPECT_EQ(productNames(r), productNames(shop.get("/inventory/me?page=" + QByteArray::number(page) + "&limit=20")));
        for (const std::string& n : productNames(r))
            all.push_back(n);
    }
    // 45 different names over three pages: no product is repeated or lost where two pages meet.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 45u);
    EXPECT_EQ(all.front(), "Item 00");
    EXPECT_EQ(all.back(), "Item 44");
    EXPECT_TRUE(shop.get("/inventory/me?page=4&limit=20").data["inventories"].empty());
    // Values outside the range and text that is not a plain whole number are refused, not clamped
    // to the nearest valid page or limit; 1e3 is a number only in floating-point notation.
    for (const char* bad : {"page=0", "page=-1", "page=x", "limit=0", "limit=1000", "page=1e3"})
        EXPECT_EQ(shop.get("/inventory/me?" + QByteArray(bad)).status, 400) << bad;
}

// Both % and _ are wildcards in SQL LIKE, so unescaped they would match every product here.
TEST_F(InventoryTest, KeywordSearchIgnoresCaseAndTakesWildcardsLiterally)
{
    Client shop = server.newShop();
    for (const char* n : {"Masala TEA", "Green tea", "Coffee", "100% Juice", "Rice_5kg", "Chaï Spécial"})
        shop.product(QString::fromUtf8(n), 10, 1);
    struct Case {
        QByteArray query;
        std::vector<std::string> expected;
    };
    // The queries are percent-encoded: %25 is a percent sign, and %C3%8F is the UTF-8 form of Ï,
    // which must match the lower-case ï, a case pair outside ASCII. The query with OR decodes to a
    // quote and some SQL, which counts only as text to look for, and no name contains it.
    const Case cases[] = {
        {"tea", {"Masala TEA", "Green tea"}},
        {"TeA", {"Masala TEA", "Green tea"}},
        {"%25", {"100% Juice"}},
        {"_", {"Rice_5kg"}},
        {"CHA%C3%8F", {"Chaï Spécial"}},
        {"%27%20OR%201%3D1%20--", {}},
        {"", {"Masala TEA", "Green tea", "Coffee", "100% Juice", "Rice_5kg", "Chaï Spécial"}},
    };
    for (const Case& c : cases) {
        const Reply r = shop.get("/inventory/me?keyword=" + c.query);
        ASSERT_EQ(r.status, 200) << c.query.constData();
        EXPECT_EQ(productNames(r), c.expected) << c.query.constData();
    }
}

// A field left out means different things: without condition and GSTRate the GST rate is cleared,
// while the expiry date stored at creation survives the update.
TEST_F(InventoryTest, UpdateReplacesTheFormAndKeepsWhatTheEditorDoesNotSend)
{
    Client shop = server.newShop();
    const Reply created = shop.form("POST", "/inventory/new",
                                    {{"name", "Tea", {}},
                                     {"sellingPrice", "10", {}},
                                     {"quantity", "3", {}},
                                     {"expiryDate", "2026-01-31 00:00:00.000", {}},
                                     {"condition", "true", {}},
                                     {"GSTRate", "5", {}}});
    ASSERT_EQ(created.status, 201);
    const QByteArray id = QByteArray::fromStdString(created.data["inventory"]["_id"]);
    const Reply updated = shop.form("PUT", "/update/inventory/" + id,
                                    {{"name", "Tea (large)", {}},
                                     {"sellingPrice", "15.5", {}},
                                     {"quantity", "7", {}},
                                     {"id", id, {}},
                                     {"expiryDate", "", {}}});
    ASSERT_EQ(updated.status, 200) << updated.body.constData();
    const json& p = updated.data["inventory"];
    EXPECT_EQ(p["name"], "Tea (large)");
    EXPECT_EQ(p["sellingPrice"], 15.5);
    EXPECT_EQ(p["quantity"], 7);
    EXPECT_TRUE(p["GSTRate"].is_null()); // GST switched off in the form
    EXPECT_EQ(p["expiryDate"], "2026-01-31T00:00:00.000Z"); // not loaded by the editor, so kept
    EXPECT_EQ(p["__v"], 1);
}

// An edit carries the revision its form was read at: sales made since keep their stock, a
// changed stock figure is a correction only while the stock has not moved, and a stale form
// that would undo another edit is refused.
TEST_F(InventoryTest, AnEditFromAStaleFormKeepsTheChangesMadeSinceOrIsRefused)
{
    Client shop = server.newShop();
    const json tea = shop.product(QStringLiteral("Tea"), 10, 100);
    const QByteArray id = QByteArray::fromStdString(tea["_id"]);
    auto current = [&] { return shop.get("/inventory/" + id).data["inventory"]; };
    // An empty optional leaves the field out of the form, which is not the same as sending the old
    // value: without __v there is no revision to compare, and without quantity the stock is left
    // alone.
    auto edit = [&](std::optional<qint64> readAt, const char* price, std::optional<qint64> quantity) {
        QList<Part> parts{{"name", "Tea", {}}, {"sellingPrice", price, {}}, {"purchasePrice", "8", {}}};
        if (readAt)
            parts.append({"__v", QByteArray::number(*readAt), {}});
        if (quantity)
            parts.append({"quantity", QByteArray::number(*quantity), {}});
        return shop.form("PUT", "/update/inventory/" + id, parts);
    };
    auto sell = [&](qint64 quantity, const std::string& invoice) {
        const json sale{{"orderItems", {{{"price", 10}, {"quantity", quantity}, {"product", tea["_id"]}}}},
                        {"modeOfPayment", "Cash"},
                        {"invoiceNum", invoice}};
        ASSERT_EQ(shop.post("/salesOrder/new", sale).status, 201);
    };
    // Compares the whole body, so a 409 with further fields or another message does not count.
    auto refused = [](const Reply& r) {
        return r.status == 409 && r.data == json({{"message", "This product changed since you opened it"}});
    };

    const qint64 opened = tea["__v"];
    sell(3, "S-1");
    sell(4, "S-2");
    // A price edit from the form opened before the sales: the sales' stock stays.
    const Reply priced = edit(opened, "12", std::nullopt);
    ASSERT_EQ(priced.status, 200) << priced.body.constData();
    EXPECT_EQ(priced.data["inventory"]["sellingPrice"], 12);
    // 100 - 3 - 4 = 93: the edit changes the price and leaves the stock to the sales.
    EXPECT_EQ(priced.data["inventory"]["quantity"], 93);
    // The stock figure of that form would undo the sales.
    EXPECT_TRUE(refused(edit(opened, "12", 100)));
    // A figure equal to the stock changes nothing, however old the form.
    EXPECT_EQ(edit(opened, "12", 93).status, 200);
    EXPECT_EQ(current()["quantity"], 93);
    // A correction with no sale since the form was read is applied.
    const Reply corrected = edit(current()["__v"], "12", 90);
    ASSERT_EQ(corrected.status, 200) << corrected.body.constData();
    EXPECT_EQ(corrected.data["inventory"]["quantity"], 90);

    // Two forms read at one revision: the second would undo the first's price.
    const qint64 read = current()["__v"];
    ASSERT_EQ(edit(read, "14", std::nullopt).status, 200);
    // The price was 12 at this revision and is 14 now. Sending 15 would overwrite the other edit,
    // and 12, though merely the value the form was opened with, would bring the old price back;
    // both are refused. 14 agrees with the stored price and passes.
    EXPECT_TRUE(refused(edit(read, "15", std::nullopt)));
    EXPECT_TRUE(refused(edit(read, "12", std::nullopt)));
    EXPECT_EQ(current()["sellingPrice"], 14);
    EXPECT_EQ(edit(read, "14", std::nullopt).status, 200); // leaves the other edit as it is

    // Without a revision: a stock figure applies as sent, and an edit without one keeps the stock.
    ASSERT_EQ(edit(std::nullopt, "14", 50).status, 200);
    const Reply kept = edit(std::nullopt, "16", std::nullopt);
    ASSERT_EQ(kept.status, 200);
    EXPECT_EQ(kept.data["inventory"]["quantity"], 50);
    EXPECT_EQ(kept.data["inventory"]["sellingPrice"], 16);
}

TEST_F(InventoryTest, PagesShowEveryChangeAtOnce)
{
    Client shop = server.newShop();
    const json tea = shop.product(QStringLiteral("Tea"), 10, 5);
    const QByteArray id = QByteArray::fromStdString(tea["_id"]);
    const QByteArray page = "/inventory/me?page=1&limit=20";
    // Reading the page twice gives a server that keeps pages in memory the chance to hold this
    // one, so the checks after each change would catch an outdated copy.
    ASSERT_EQ(shop.get(page).data["inventories"][0], tea);
    ASSERT_EQ(shop.get(page).data["inventories"][0], tea); // a second read of the same page

    ASSERT_EQ(shop.form("PUT", "/update/inventory/" + id,
                        {{"name", "Tea (new)", {}}, {"sellingPrice", "12", {}}, {"quantity", "5", {}}})
                  .status,
              200);
    EXPECT_EQ(shop.get(page).data["inventories"][0]["name"], "Tea (new)");
    const json sale{{"orderItems", {{{"price", 12.0}, {"quantity", 2}, {"product", tea["_id"]}}}},
                    {"modeOfPayment", "Cash"},
                    {"party", nullptr},
                    {"invoiceNum", "P1"}};
    ASSERT_EQ(shop.post("/salesOrder/new", sale).status, 201);
    // 5 - 2 = 3: here the stock changes through an order, not a product request, and the page must
    // follow all the same.
    EXPECT_EQ(shop.get(page).data["inventories"][0]["quantity"], 3);
    EXPECT_EQ(shop.get("/inventory/me?keyword=tea").data["inventories"][0]["quantity"], 3);
    ASSERT_EQ(shop.del("/del/inventory/" + id).status, 200);
    EXPECT_TRUE(shop.get(page).data["inventories"].empty());
}

TEST_F(InventoryTest, DeletedProductsLeaveListsAndAnswer404)
{
    Client shop = server.newShop();
    const json p = shop.product(QStringLiteral("Gone"), 5, 1);
    const QByteArray id = QByteArray::fromStdString(p["_id"]);
    ASSERT_EQ(shop.del("/del/inventory/" + id).status, 200);
    EXPECT_EQ(shop.get("/inventory/" + id).status, 404);
    // Deleting again is answered like an unknown id, so a repeated request does not report success
    // twice.
    EXPECT_EQ(shop.del("/del/inventory/" + id).status, 404);
    EXPECT_TRUE(shop.get("/inventory/me?page=1&limit=20").data["inventories"].empty());
}

// The uploaded file name contains ../ parts. Nothing of that path may reach the stored name, which
// is 24 hex digits and an extension.
TEST_F(InventoryTest, APictureIsStoredUnderANameOfOursAndServedBack)
{
    Client shop = server.newShop();
    const QByteArray png = pngBytes(5, 4);
    const Reply r
        = shop.form("POST", "/inventory/new",
                    {{"name", "Pictured", {}}, {"sellingPrice", "10", {}}, {"image", png, "../../etc/passwd.png"}});
    ASSERT_EQ(r.status, 201) << r.body.constData();
    const QString url = QString::fromStdString(r.data["inventory"]["image"]);
    const QString prefix = QStringLiteral("http://127.0.0.1:%1/uploads/").arg(server.port());
    ASSERT_TRUE(url.startsWith(prefix)) << url.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{24}\\.png$")).match(url.mid(prefix.size())).hasMatch());
    // Cuts the URL down to its path from /uploads/ on. The request carries no token cookie, so
    // pictures are served without signing in.
    const Reply image = request(server.port(), "GET", url.mid(url.indexOf(QLatin1String("/uploads/"))).toUtf8());
    EXPECT_EQ(image.status, 200);
    EXPECT_EQ(image.header("content-type"), "image/png");
    // The bytes come back unchanged, so what is served is the upload itself and not a re-encoded
    // copy.
    EXPECT_EQ(image.body, png);

    // A new picture replaces it; the old file is gone.
    const QByteArray id = QByteArray::fromStdString(r.data["inventory"]["_id"]);
    const Reply changed
        = shop.form("PUT", "/update/inventory/" + id,
                    {{"name", "Pictured", {}}, {"sellingPrice", "10", {}}, {"image", pngBytes(2, 2), "b.png"}});
    ASSERT_EQ(changed.status, 200);
    // Each picture gets its own URL, so a copy cached under the old one can't be taken for the new
    // picture.
    EXPECT_NE(changed.data["inventory"]["image"], r.data["inventory"]["image"]);
    EXPECT_EQ(request(server.port(), "GET", url.mid(url.indexOf(QLatin1String("/uploads/"))).toUtf8()).status, 404);

    // A photo from a camera is a JPEG.
    const Reply photo = shop.form(
        "POST", "/inventory/new",
        {{"name", "Photo", {}}, {"sellingPrice", "10", {}}, {"image", imageBytes("JPEG", 40, 30), "p.jpg"}});
    ASSERT_EQ(photo.status, 201) << photo.body.constData();
    const QString photoUrl = QString::fromStdString(photo.data["inventory"]["image"]);
    // Uploaded as p.jpg yet stored as .jpeg, so the extension is not copied from the client's file
    // name.
    EXPECT_TRUE(photoUrl.endsWith(QLatin1String(".jpeg")));
    EXPECT_EQ(request(server.port(), "GET", photoUrl.mid(photoUrl.indexOf(QLatin1String("/uploads/"))).toUtf8())
                  .header("content-type"),
              "image/jpeg");
}

TEST_F(InventoryTest, NotAPictureOrTooLargeIsRefusedAndNothingIsStored)
{
    Client shop = server.newShop();
    // Half a PNG still begins with a valid signature, so looking at the first bytes is not enough
    // to refuse it.
    QByteArray truncated = pngBytes(50, 50);
    truncated.truncate(truncated.size() / 2);
    struct Case {
        const char* what;
        QByteArray bytes;
        int status;
    };
    // The upload over 5 MB is no real picture either: a PNG signature followed by 5,242,890 filler
    // bytes. Its 413 instead of 400 shows that size is judged before content. The two 4097-pixel
    // pictures are small in bytes and exceed the limit on one side only, width in one and height
    // in the other.
    const Case cases[] = {
        {"text", "just some text pretending", 400},
        {"script", "<svg onload=alert(1)></svg>", 400},
        {"truncated png", truncated, 400},
        {"over 5 MB", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(5 * 1024 * 1024 + 10, 'x'), 413},
        {"4097 pixels wide", imageBytes("PNG", 4097, 1), 413},
        {"4097 pixels tall", imageBytes("JPEG", 1, 4097), 413},
    };
    for (const Case& c : cases) {
        const Reply r = shop.form("POST", "/inventory/new",
                                  {{"name", "Bad", {}}, {"sellingPrice", "1", {}}, {"image", c.bytes, "x.png"}});
        EXPECT_EQ(r.status, c.status) << c.what << r.body.constData();
        EXPECT_FALSE(r.message().empty()) << c.what;
    }
    // A refused picture refuses the whole product; it is not stored without its image.
    EXPECT_TRUE(shop.get("/inventory/me").data["inventories"].empty());
    // The largest side taken is 4096 pixels.
    EXPECT_EQ(
        shop.form("POST", "/inventory/new",
                  {{"name", "Wide", {}}, {"sellingPrice", "1", {}}, {"image", imageBytes("PNG", 4096, 2), "w.png"}})
            .status,
        201);
    // A body far over the limit is refused from its header alone.
    const Reply huge
        = rawRequest(server.port(),
                     "POST /api/v1/inventory/new HTTP/1.1\r\nHost: x\r\nCookie: token=" + shop.token()
                         + "\r\nContent-Type: multipart/form-data; boundary=x\r\nContent-Length: 104857600\r\n\r\n");
    // The head announces 104,857,600 bytes, 100 MB, and none are sent, so the reply can't have
    // waited for them.
    EXPECT_EQ(huge.status, 413);
}

TEST_F(InventoryTest, FormFieldsOfTheWrongKindAreRefused)
{
    Client shop = server.newShop();
    // Parsing has to be strict: nan, which many parsers accept as a floating-point value, is
    // refused, as are a fraction for the stock, a percent sign after the rate and a date with the
    // day first.
    const QList<QList<Part>> forms = {
        {{"sellingPrice", "10", {}}}, // no name
        {{"name", "A", {}}}, // no price
        {{"name", "A", {}}, {"sellingPrice", "ten", {}}},
        {{"name", "A", {}}, {"sellingPrice", "-1", {}}},
        {{"name", "A", {}}, {"sellingPrice", "nan", {}}},
        {{"name", "A", {}}, {"sellingPrice", "10", {}}, {"quantity", "2.5", {}}},
        {{"name", "A", {}}, {"sellingPrice", "10", {}}, {"expiryDate", "31/03/2025", {}}},
        {{"name", "A", {}}, {"sellingPrice", "10", {}}, {"condition", "true", {}}, {"GSTRate", "18%", {}}},
    };
    for (const auto& f : forms) {
        const Reply r = shop.form("POST", "/inventory/new", f);
        EXPECT_EQ(r.status, 400) << multipart(f).constData();
        EXPECT_FALSE(r.message().empty());
    }
    // The body has no part headers and no closing boundary, so this fails in reading the multipart
    // form, before a field can be checked.
    EXPECT_EQ(shop.send("POST", "/inventory/new", "--x\r\nbroken", "multipart/form-data; boundary=x").status, 400);
    EXPECT_TRUE(shop.get("/inventory/me").data["inventories"].empty());
}

TEST_F(InventoryTest, GstRatesAndTaxFiguresOutsideTheirBoundsAreRefusedAndNothingIsStored)
{
    Client shop = server.newShop();
    struct Case {
        const char* field;
        const char* value;
        const char* message; // empty: accepted
    };
    // The upper bounds belong to the range: 100 and 1000000000 pass, 100.01 and 1000000001 do not.
    // 18446744073709551616 is 2^64, one past the largest unsigned 64-bit integer, so a conversion
    // that wraps would turn it into 0 and accept it.
    const Case cases[] = {
        {"GSTRate", "-1", "GSTRate must be between 0 and 100"},
        {"GSTRate", "100.01", "GSTRate must be between 0 and 100"},
        {"GSTRate", "1e308", "GSTRate must be between 0 and 100"},
        {"GSTRate", "18446744073709551616", "GSTRate must be between 0 and 100"},
        {"saleCGST", "-0.5", "saleCGST must be between 0 and 1e+09"},
        {"basePurchasePrice", "1000000001", "basePurchasePrice must be between 0 and 1e+09"},
        {"GSTRate", "100", ""},
        {"saleIGST", "1000000000", ""},
    };
    int stored = 0;
    for (const Case& c : cases) {
        // For the GSTRate cases the form holds the field twice, first 18 and then the case's
        // value, and the second one is judged: -1 is refused despite the valid rate before it.
        const Reply r = shop.form("POST", "/inventory/new",
                                  {{"name", "Tea", {}},
                                   {"sellingPrice", "20", {}},
                                   {"condition", "true", {}},
                                   {"GSTRate", "18", {}},
                                   {c.field, c.value, {}}});
        if (*c.message) {
            EXPECT_EQ(r.status, 400) << c.field << '=' << c.value;
            EXPECT_EQ(r.message(), c.message) << c.field << '=' << c.value;
        } else {
            EXPECT_EQ(r.status, 201) << c.field << '=' << c.value << ": " << r.body.constData();
            ++stored;
        }
    }
    // Two cases are accepted, so two products exist; they share the name Tea, and creating does
    // not merge them as an import would.
    EXPECT_EQ(shop.get("/inventory/me").data["inventories"].size(), size_t(stored));
}

// GST details are kept only together with a rate. Without one the create still succeeds, and the
// tax figures sent along are dropped instead of being stored with no rate to explain them.
TEST_F(InventoryTest, GstSwitchedOnWithoutARateStoresTheProductWithoutGstDetails)
{
    Client shop = server.newShop();
    const QList<Part> gstFigures = {{"saleCGST", "0.90", {}},
                                    {"saleSGST", "0.90", {}},
                                    {"baseSellingPrice", "18.20", {}},
                                    {"purchaseIGST", "1.50", {}}};
    // The first entry adds no rate field at all, and the last sends the word null as text, which
    // must count as no rate and not as a malformed number.
    const QList<QList<Part>> rates = {{}, {{"GSTRate", "", {}}}, {{"GSTRate", "null", {}}}};
    for (const QList<Part>& rate : rates) {
        const Reply created
            = shop.form("POST", "/inventory/new",
                        QList<Part>{{"name", "Tea", {}}, {"sellingPrice", "20", {}}, {"condition", "true", {}}} + rate
                            + gstFigures);
        ASSERT_EQ(created.status, 201) << created.body.constData();
        const json& p = created.data["inventory"];
        for (const char* key : {"GSTRate", "saleCGST", "saleSGST", "saleIGST", "baseSellingPrice", "purchaseCGST",
                                "purchaseSGST", "purchaseIGST", "basePurchasePrice"})
            EXPECT_TRUE(p[key].is_null()) << key << " in " << created.body.constData();
        EXPECT_EQ(p["sellingPrice"], 20);
    }
    // The same form as JSON, and an update, take the same rule.
    const Reply fromJson = shop.post(
        "/inventory/new", {{"name", "Cake"}, {"sellingPrice", 50}, {"condition", true}, {"GSTRate", nullptr}});
    ASSERT_EQ(fromJson.status, 201) << fromJson.body.constData();
    EXPECT_TRUE(fromJson.data["inventory"]["GSTRate"].is_null());
    const QByteArray id = QByteArray::fromStdString(fromJson.data["inventory"]["_id"]);
    const Reply updated
        = shop.form("PUT", "/update/inventory/" + id,
                    {{"name", "Cake", {}}, {"sellingPrice", "55", {}}, {"condition", "true", {}}, {"id", id, {}}});
    ASSERT_EQ(updated.status, 200) << updated.body.constData();
    EXPECT_TRUE(updated.data["inventory"]["GSTRate"].is_null());
    // Three forms and the JSON product make four; the update adds none.
    EXPECT_EQ(shop.get("/inventory/me").data["inventories"].size(), 4u);
}

// 501 matches are one more than the bound, so the cut at 500 becomes visible, and Marie shows that
// the filter still applies.
TEST_F(InventoryTest, AKeywordSearchWithoutPageOrLimitAnswersEveryMatchUpTo500)
{
    Client shop = server.newShop();
    std::vector<std::string> parle;
    for (int i = 0; i < 502; ++i) {
        const std::string name = i < 501 ? "Parle " + std::to_string(i) : "Marie";
        ASSERT_EQ(shop.post("/inventory/new", {{"name", name}, {"sellingPrice", 10}}).status, 201);
        if (i < 501)
            parle.push_back(name);
    }
    auto names = [&](const QByteArray& query) {
        std::vector<std::string> found;
        const Reply page = shop.get("/inventory/me?" + query);
        for (const json& p : page.data["inventories"])
            found.push_back(p["name"]);
        return found;
    };
    const std::vector<std::string> firstFiveHundred(parle.begin(), parle.begin() + 500);
    EXPECT_EQ(names("keyword=parle"), firstFiveHundred); // in creation order, at most 500
    // The reply states the limit that was applied, here one that the request did not give.
    EXPECT_EQ(shop.get("/inventory/me?keyword=parle").data["limit"], 500);
    EXPECT_EQ(names("keyword=parle&limit=10"), std::vector<std::string>(parle.begin(), parle.begin() + 10));
    // Naming a page brings back the page size of 20, so page 2 holds indexes 20 to 39.
    EXPECT_EQ(names("keyword=parle&page=2"), std::vector<std::string>(parle.begin() + 20, parle.begin() + 40));
    EXPECT_EQ(names("").size(), 20u); // the list without a keyword keeps its pages
    EXPECT_EQ(names("keyword=marie"), std::vector<std::string>{"Marie"});
}

} // namespace
