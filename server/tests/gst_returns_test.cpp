// The GST returns of a seeded month through real HTTP: the shop's state, the place of supply of
// sales, and GSTR-1 and GSTR-3B compared key by key with what the rules give by hand.
#include "harness.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kt;

namespace {

// Runs statements on the server's database beside the running server (SQLite or PostgreSQL).
void runSql(const TestServer& server, const QStringList& statements)
{
    // A named connection keeps this one apart from Qt's default connection.
    const QString name = QStringLiteral("gst-returns-test");
    {
        // The database and query objects live in an inner block because Qt wants none left when
        // removeDatabase is called for their connection.
        QSqlDatabase db;
        if (server.postgres()) {
            const QUrl url(server.dbSpec());
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(url.host());
            // 5432, PostgreSQL's usual port, applies when the database address names none.
            db.setPort(url.port(5432));
            // A URL's path starts with a slash, which is not part of the database name.
            db.setDatabaseName(url.path().mid(1));
            db.setUserName(url.userName(QUrl::FullyDecoded));
            db.setPassword(url.password(QUrl::FullyDecoded));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(server.sqlitePath());
        }
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement : statements)
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
        // Ends the last statement so that nothing is left active on the connection when it closes.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Every key of `expected` in its order, with its value, at the same place in `actual`.
void expectSameJson(const json& expected, const json& actual, const std::string& path = "")
{
    // Walks both values together and extends `path` on the way, so a failure names its place, such
    // as .b2b[0].inv[1].val. The key lists are compared as a whole, so a key that `expected` does
    // not have fails too.
    if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << path << ": " << actual.dump();
        std::vector<std::string> expectedKeys, actualKeys;
        for (const auto& [key, value] : expected.items())
            expectedKeys.push_back(key);
        for (const auto& [key, value] : actual.items())
            actualKeys.push_back(key);
        EXPECT_EQ(actualKeys, expectedKeys) << path;
        // A key that is absent has already been reported by the comparison of the lists; indexing
        // a const object with it would be undefined.
        for (const auto& [key, value] : expected.items())
            if (actual.contains(key))
                expectSameJson(value, actual[key], path + "." + key);
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << path << ": " << actual.dump();
        // The lengths must agree before the loop indexes `actual`, so a difference ends the
        // comparison of this array.
        ASSERT_EQ(actual.size(), expected.size()) << path << ": " << actual.dump();
        for (size_t i = 0; i < expected.size(); ++i)
            expectSameJson(expected[i], actual[i], path + "[" + std::to_string(i) + "]");
    } else {
        // JSON numbers compare by value, so 100 and 100.0 pass here; only the comparison of their
        // texts tells them apart.
        EXPECT_EQ(actual, expected) << path;
        EXPECT_EQ(actual.dump(), expected.dump()) << path; // 7.5 stays 7.5, 100 stays 100
    }
}

// Puts the date in place of each {today} and then parses the text. Other marks such as {fp} stay
// as plain strings, which the caller overwrites in the parsed object.
json withToday(std::string text, const QString& today)
{
    for (size_t at; (at = text.find("{today}")) != std::string::npos;)
        text.replace(at, 7, today.toStdString());
    return json::parse(text);
}

// Gives each test its own server and the helpers that build shops, products and bills. A test
// makes its shop with shopWith, then products from hand-worked GST figures, and passes these
// through line and sale to get the body of a bill.
class GstReturnsTest : public ::testing::Test {
protected:
    // A shop made by create-shop with these options, signed in.
    Client shopWith(const QStringList& options, int* exitCode = nullptr, QByteArray* error = nullptr)
    {
        // A new address for each call lets one test create several shops on the same server.
        const QString email = QStringLiteral("gst-%1@shop.test").arg(QString::fromLatin1(uniqueSuffix()));
        const QString password = QStringLiteral("correct horse battery");
        QByteArray err;
        // The password is not among the options; it is handed over separately as one line of
        // input.
        const int rc = server.run(QStringList{QStringLiteral("create-shop"), QStringLiteral("--db"), server.dbSpec(),
                                              QStringLiteral("--email"), email, QStringLiteral("--business-name"),
                                              QStringLiteral("GST Shop")}
                                      + options,
                                  password.toUtf8() + '\n', nullptr, &err);
        if (exitCode)
            *exitCode = rc;
        if (error)
            *error = err;
        // A refused shop has no account to sign in to, so the caller gets a client without a
        // session and must look at exitCode first.
        if (rc != 0)
            return Client(server.port());
        return server.signIn(email, password);
    }

    // A product as the editor sends it: with a rate, its figures of one unit (base, half, whole).
    static json product(const Client& shop, const char* name, const char* price, const char* rate,
                        std::array<const char*, 3> figures, const char* hsn, const char* uqc)
    {
        QList<Part> parts{
            {"name", name, {}}, {"purchasePrice", price, {}}, {"sellingPrice", price, {}}, {"quantity", "1000", {}},
            {"id", "", {}},     {"expiryDate", "", {}}};
        // Without a rate no GST field is sent at all and `figures` is ignored; that is how the
        // nil-rated paneer is made.
        if (rate) {
            const auto [base, half, whole] = figures;
            // The half goes to both SGST and CGST and the whole to IGST, for sale and purchase
            // alike. At 5% on a base of 100.00 that is 2.50, 2.50 and 5.00, which gives the price
            // of 105.
            parts += QList<Part>{{"GSTRate", rate, {}},          {"saleSGST", half, {}},
                                 {"saleCGST", half, {}},         {"saleIGST", whole, {}},
                                 {"purchaseSGST", half, {}},     {"purchaseCGST", half, {}},
                                 {"purchaseIGST", whole, {}},    {"condition", "true", {}},
                                 {"baseSellingPrice", base, {}}, {"basePurchasePrice", base, {}}};
        }
        if (hsn)
            parts += Part{"hsnCode", hsn, {}};
        if (uqc)
            parts += Part{"uqc", uqc, {}};
        const Reply r = shop.form("POST", "/inventory/new", parts);
        EXPECT_EQ(r.status, 201) << r.body.constData();
        return r.data["inventory"];
    }

    // A sale line as checkout sends it: the product's price and its GST texts ("0" for none).
    static json line(const json& product, int quantity)
    {
        // A product without GST has null in these fields, and the line then carries the text "0"
        // instead.
        auto text = [&](const char* key) { return product[key].is_null() ? json("0") : product[key]; };
        return {{"price", product["sellingPrice"]}, {"quantity", quantity},
                {"product", product["_id"]},        {"saleCGST", text("saleCGST")},
                {"saleSGST", text("saleSGST")},     {"baseSellingPrice", text("baseSellingPrice")},
                {"saleIGST", text("saleIGST")}};
    }

    // Builds the body of a cash sale without a party. `gst` is the buyer's GSTIN and is sent as
    // null when there is none, while placeOfSupply is left out altogether, so that a test can tell
    // "not sent" from a value sent.
    static json sale(const char* invoice, json lines, json gst = nullptr, json placeOfSupply = nullptr)
    {
        json body{{"orderItems", std::move(lines)}, {"modeOfPayment", "Cash"}, {"party", nullptr},
                  {"invoiceNum", invoice},          {"reciverName", nullptr},  {"businessName", nullptr},
                  {"businessAddress", nullptr},     {"gst", std::move(gst)}};
        if (!placeOfSupply.is_null())
            body["placeOfSupply"] = std::move(placeOfSupply);
        return body;
    }

    TestServer server;
};

TEST_F(GstReturnsTest, TheShopsStateComesFromItsGstinOrIsGivenForAShopWithout)
{
    struct Case {
        QStringList options;
        json stateCode; // null: the shop is refused
    };
    // A GSTIN starts with the two digits of its state, so 29AAGCB7383J1Z4 gives "29" without
    // --state. Refused are an unknown state (99), a single digit, a state that contradicts the
    // GSTIN (27 against 29), and a GSTIN whose last character, its check character, is wrong (5
    // where 4 is right). "none" marks a shop that is made but has no state.
    const std::vector<Case> cases{
        {{QStringLiteral("--gstin"), QStringLiteral("29AAGCB7383J1Z4")}, "29"},
        {{QStringLiteral("--state"), QStringLiteral("07")}, "07"},
        {{QStringLiteral("--gstin"), QStringLiteral("29AAGCB7383J1Z4"), QStringLiteral("--state"),
          QStringLiteral("29")},
         "29"},
        {{}, "none"},
        {{QStringLiteral("--state"), QStringLiteral("99")}, nullptr},
        {{QStringLiteral("--state"), QStringLiteral("7")}, nullptr},
        {{QStringLiteral("--gstin"), QStringLiteral("29AAGCB7383J1Z4"), QStringLiteral("--state"),
          QStringLiteral("27")},
         nullptr},
        {{QStringLiteral("--gstin"), QStringLiteral("29AAGCB7383J1Z5")}, nullptr},
    };
    for (const Case& c : cases) {
        int rc = 0;
        QByteArray error;
        const Client shop = shopWith(c.options, &rc, &error);
        const std::string options = c.options.join(u' ').toStdString();
        // A refusal has to show in the exit code and also give a reason in the error output.
        if (c.stateCode.is_null()) {
            EXPECT_NE(rc, 0) << options;
            EXPECT_FALSE(error.trimmed().isEmpty()) << options;
            continue;
        }
        ASSERT_EQ(rc, 0) << options << error.constData();
        const json user = shop.get("/me").data["user"];
        // The key must be there even for a shop without a state, where its value is null.
        ASSERT_TRUE(user.contains("stateCode")) << user.dump();
        EXPECT_EQ(user["stateCode"], c.stateCode == "none" ? json(nullptr) : c.stateCode) << options;
    }
}

TEST_F(GstReturnsTest, ASaleKeepsItsPlaceOfSupplyAndABadOneIsRefused)
{
    const Client shop = shopWith({QStringLiteral("--gstin"), QStringLiteral("27AAPFU0939F1ZV")});
    const json tea = product(shop, "Tea", "105", "5", {"100.00", "2.50", "5.00"}, "0902", "KGS");
    struct Case {
        json placeOfSupply; // null: not sent
        int status;
        json kept;
    };
    // Nothing sent and an empty text both fall back to the shop's own state, 27. "99", "7", "2A"
    // and "270" are no valid codes, and the number 29 is refused although the text "29" is
    // accepted.
    const Case cases[] = {
        {nullptr, 201, "27"}, {"", 201, "27"},      {"29", 201, "29"},  {"97", 201, "97"},     {"99", 400, nullptr},
        {"7", 400, nullptr},  {"2A", 400, nullptr}, {29, 400, nullptr}, {"270", 400, nullptr},
    };
    int number = 0;
    for (const Case& c : cases) {
        // Each case has its own invoice number, so a refusal can't come from a number already
        // used.
        const std::string invoice = "POS-" + std::to_string(++number);
        const Reply r = shop.post("/salesOrder/new", sale(invoice.c_str(), {line(tea, 1)}, nullptr, c.placeOfSupply));
        EXPECT_EQ(r.status, c.status) << c.placeOfSupply.dump() << r.body.constData();
        if (c.status != 201) {
            EXPECT_NE(r.message().find("placeOfSupply"), std::string::npos) << r.body.constData();
            continue;
        }
        EXPECT_EQ(r.data["order"]["placeOfSupply"], c.kept) << r.body.constData();
    }
    // The reports read it back; a purchase has none.
    const Reply report = shop.get("/report?type=sale");
    // Four of the nine cases were accepted, and the third of them was sent with "29".
    ASSERT_EQ(report.data["sales"].size(), 4u);
    EXPECT_EQ(report.data["sales"][2]["placeOfSupply"], "29");
    const json supplier = shop.party(QStringLiteral("Supplier"), "supplier");
    const Reply purchase = shop.post("/purchaseOrder/new",
                                     {{"orderItems", {{{"price", 100}, {"quantity", 1}, {"product", tea["_id"]}}}},
                                      {"modeOfPayment", "Cash"},
                                      {"party", supplier["_id"]},
                                      {"invoiceNum", "P-1"}});
    ASSERT_EQ(purchase.status, 201) << purchase.body.constData();
    // The key is absent from a purchase, not merely null.
    EXPECT_FALSE(purchase.data["order"].contains("placeOfSupply"));
}

// A month of sales: intra- and inter-state, registered and unregistered buyers, a B2C large
// invoice, nil-rated lines, a credit sale, bills kept out of B2B, a deleted order, an order from
// before the figures were kept, and purchases with and without input tax credit.
TEST_F(GstReturnsTest, ASeededMonthGivesTheReturnsTheRulesGive)
{
    // Read once before any bill is made; every expected date and period comes from it, and a check
    // further down skips the test if the month has changed by then.
    const QDate firstDay = QDate::currentDate();
    const Client shop = shopWith({QStringLiteral("--gstin"), QStringLiteral("27AAPFU0939F1ZV")});
    // Each taxed price is its base plus tax, so expected values can be worked out by hand: the
    // charger's 118 is 100 + 9 + 9 within the state or 100 + 18 across states. The kit has no HSN
    // code, on purpose.
    const json rice = product(shop, "Basmati Rice 5kg", "105", "5", {"100.00", "2.50", "5.00"}, "1006", "BAG");
    const json charger = product(shop, "Phone Charger", "118", "18", {"100.00", "9.00", "18.00"}, "8504", "NOS");
    const json paneer = product(shop, "Fresh Paneer", "90", nullptr, {}, "0406", "KGS");
    const json kit = product(shop, "Repair kit", "1180", "18", {"1000.00", "90.00", "180.00"}, nullptr, nullptr);
    const json tv = product(shop, "LED TV", "59000", "18", {"50000.00", "4500.00", "9000.00"}, "8528", "NOS");
    json mehta = shop.party(QStringLiteral("Mehta Traders"), "customer");
    const QByteArray mehtaPath = "/update/party/" + QByteArray::fromStdString(mehta["_id"]);
    // Gives the customer a GSTIN of state 24, which INV-002 relies on, since that bill carries no
    // GSTIN itself.
    const Reply withGstin = shop.put(mehtaPath,
                                     {{"name", "Mehta Traders"},
                                      {"id", mehta["_id"]},
                                      {"type", "customer"},
                                      {"phoneNumber", "9876543210"},
                                      {"address", "Surat"},
                                      {"gstin", "24AAFCM8832N1Z0"}});
    ASSERT_EQ(withGstin.status, 200) << withGstin.body.constData();
    EXPECT_EQ(withGstin.data["party"]["gstin"], "24AAFCM8832N1Z0");
    // An editor that sends no GSTIN keeps the stored one.
    const Reply kept = shop.put(mehtaPath,
                                {{"name", "Mehta Traders"},
                                 {"id", mehta["_id"]},
                                 {"type", "customer"},
                                 {"phoneNumber", "9876543210"},
                                 {"address", "Surat"}});
    EXPECT_EQ(kept.data["party"]["gstin"], "24AAFCM8832N1Z0") << kept.body.constData();

    const json registered = "27AADCP1234H1ZO";
    auto post = [&](const json& body) {
        const Reply r = shop.post("/salesOrder/new", body);
        EXPECT_EQ(r.status, 201) << body["invoiceNum"] << r.body.constData();
        return r.data["order"];
    };
    // Goes to B2B within the state: 2 * 105 + 118 = 328, listed as two items because the rates
    // differ, 5% on 200 and 18% on 100.
    post(sale("INV-001", {line(rice, 2), line(charger, 1)}, registered));
    // Registered through the party's GSTIN and supplied to state 24, so the charger bears 18 of
    // IGST. The bill's value of 208 includes the paneer, but its 90 is nil-rated and is reported
    // in the nil section, not among the bill's items.
    json onCredit = sale("INV-002", {line(charger, 1), line(paneer, 1)}, nullptr, "24");
    onCredit["modeOfPayment"] = "Credit";
    onCredit["party"] = mehta["_id"];
    post(onCredit);
    // Two sets make 118000 for an unregistered buyer in another state, which puts the bill in
    // b2cl. INV-009, also to state 29 but for only 118, ends up in b2cs.
    post(sale("INV-003", {line(tv, 2)}, nullptr, "29"));
    post(sale("INV-004", {line(rice, 3), line(paneer, 1)}));
    // Only the last character differs from the registered GSTIN, so its check character is wrong
    // and the bill counts as one to an unregistered buyer.
    post(sale("INV-005", {line(charger, 1)}, "27AADCP1234H1ZP"));
    // This number has 17 characters, one more than the 16 GST allows, which keeps the bill out of
    // B2B despite the valid GSTIN.
    post(sale("INV/2026/00000006", {line(rice, 1)}, registered));
    // The kit has no HSN code, so this bill also moves to b2cs, and its 1000 is in no HSN row.
    post(sale("INV-007", {line(kit, 1)}, registered));
    // A deleted bill still counts as an issued document: 10 in total, 1 cancelled, 9 net. Its
    // amounts appear nowhere.
    const json deleted = post(sale("INV-008", {line(charger, 1)}));
    ASSERT_EQ(shop.del("/salesOrder/" + QByteArray::fromStdString(deleted["_id"])).status, 200);
    post(sale("INV-009", {line(charger, 1)}, nullptr, "29"));
    const json old = post(sale("OLD-010", {line(charger, 1)}));
    // OLD-010 as an order stored before orders kept their GST figures.
    const QString oldId = QString::fromStdString(old["_id"]);
    // Clearing the stored figures makes the returns work them out from the line's GST texts and
    // the product as it is now. The result must still be 100 taxable with 9 and 9 of tax, and the
    // bill must be listed under "derived".
    runSql(server,
           {QStringLiteral("UPDATE orders SET place_of_supply = NULL, party_gstin = NULL WHERE id = '%1'").arg(oldId),
            QStringLiteral("UPDATE order_lines SET gst_rate = NULL, taxable_paise = NULL, cgst_paise = NULL,"
                           " sgst_paise = NULL, igst_paise = NULL, cess_paise = NULL, hsn_code = NULL, uqc = NULL,"
                           " product_name = NULL WHERE order_id = '%1'")
                .arg(oldId)});
    const json shree = shop.party(QStringLiteral("Shree Traders"), "supplier");
    // With a valid GSTIN, this supplier's purchase earns input tax credit: 10 bags with a base of
    // 100 at 5% give 25 of CGST and 25 of SGST.
    ASSERT_EQ(shop.put("/update/party/" + QByteArray::fromStdString(shree["_id"]),
                       {{"name", "Shree Traders"},
                        {"id", shree["_id"]},
                        {"type", "supplier"},
                        {"phoneNumber", "9011223344"},
                        {"address", "Pune"},
                        {"gstin", "27AAKFS2211L1Z4"}})
                  .status,
              200);
    // This supplier has no GSTIN, so the tax on the five chargers is left out of the credit and
    // the purchase is only counted in the review.
    const json local = shop.party(QStringLiteral("Local Vendor"), "supplier");
    auto purchase = [&](const char* invoice, const json& supplier, const json& product, int quantity) {
        const Reply r
            = shop.post("/purchaseOrder/new",
                        {{"orderItems",
                          {{{"price", product["sellingPrice"]}, {"quantity", quantity}, {"product", product["_id"]}}}},
                         {"modeOfPayment", "Cash"},
                         {"party", supplier["_id"]},
                         {"invoiceNum", invoice}});
        EXPECT_EQ(r.status, 201) << r.body.constData();
    };
    purchase("P-1", shree, rice, 10);
    purchase("P-2", local, charger, 5);

    // Bills made after midnight on the last day of a month would fall into another period than the
    // one asked for.
    if (QDate::currentDate().month() != firstDay.month())
        GTEST_SKIP() << "the month turned while the bills were made";
    const QString today = firstDay.toString(QStringLiteral("dd-MM-yyyy"));
    const QByteArray period = firstDay.toString(QStringLiteral("MMyyyy")).toLatin1();
    const Reply gstr1 = shop.get("/gst/gstr1?period=" + period);
    ASSERT_EQ(gstr1.status, 200) << gstr1.body.constData();

    // The b2cs row at 18% within the state adds INV-005, INV-007 and OLD-010: 100 + 1000 + 100 =
    // 1200, with 108 of each tax. The one at 5% adds 300 from INV-004 and 100 from
    // INV/2026/00000006. The hsn_b2c total of 100790 is 1000 less than b2cl, b2cs and the
    // consumers' nil-rated 90 together (101790), because the kit has no HSN code.
    json expected = withToday(R"({
      "gstin": "27AAPFU0939F1ZV", "fp": "{fp}",
      "b2b": [
        {"ctin": "24AAFCM8832N1Z0", "inv": [
          {"inum": "INV-002", "idt": "{today}", "val": 208, "pos": "24", "rchrg": "N", "inv_typ": "R", "itms": [
            {"num": 1, "itm_det": {"rt": 18, "txval": 100, "iamt": 18, "camt": 0, "samt": 0, "csamt": 0}}]}]},
        {"ctin": "27AADCP1234H1ZO", "inv": [
          {"inum": "INV-001", "idt": "{today}", "val": 328, "pos": "27", "rchrg": "N", "inv_typ": "R", "itms": [
            {"num": 1, "itm_det": {"rt": 5, "txval": 200, "iamt": 0, "camt": 5, "samt": 5, "csamt": 0}},
            {"num": 2, "itm_det": {"rt": 18, "txval": 100, "iamt": 0, "camt": 9, "samt": 9, "csamt": 0}}]}]}],
      "b2cl": [
        {"pos": "29", "inv": [
          {"inum": "INV-003", "idt": "{today}", "val": 118000, "itms": [
            {"num": 1, "itm_det": {"rt": 18, "txval": 100000, "iamt": 18000, "csamt": 0}}]}]}],
      "b2cs": [
        {"sply_ty": "INTER", "pos": "29", "typ": "OE", "rt": 18, "txval": 100, "iamt": 18, "camt": 0, "samt": 0, "csamt": 0},
        {"sply_ty": "INTRA", "pos": "27", "typ": "OE", "rt": 5, "txval": 400, "iamt": 0, "camt": 10, "samt": 10, "csamt": 0},
        {"sply_ty": "INTRA", "pos": "27", "typ": "OE", "rt": 18, "txval": 1200, "iamt": 0, "camt": 108, "samt": 108, "csamt": 0}],
      "nil": {"inv": [
        {"sply_ty": "INTRB2B", "expt_amt": 0, "nil_amt": 90, "ngsup_amt": 0},
        {"sply_ty": "INTRAB2C", "expt_amt": 0, "nil_amt": 90, "ngsup_amt": 0}]},
      "hsn": {
        "hsn_b2b": [
          {"num": 1, "hsn_sc": "0406", "desc": "Fresh Paneer", "uqc": "KGS", "qty": 1, "rt": 0, "txval": 90, "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
          {"num": 2, "hsn_sc": "1006", "desc": "Basmati Rice 5kg", "uqc": "BAG", "qty": 2, "rt": 5, "txval": 200, "iamt": 0, "camt": 5, "samt": 5, "csamt": 0},
          {"num": 3, "hsn_sc": "8504", "desc": "Phone Charger", "uqc": "NOS", "qty": 2, "rt": 18, "txval": 200, "iamt": 18, "camt": 9, "samt": 9, "csamt": 0}],
        "hsn_b2c": [
          {"num": 1, "hsn_sc": "0406", "desc": "Fresh Paneer", "uqc": "KGS", "qty": 1, "rt": 0, "txval": 90, "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
          {"num": 2, "hsn_sc": "1006", "desc": "Basmati Rice 5kg", "uqc": "BAG", "qty": 4, "rt": 5, "txval": 400, "iamt": 0, "camt": 10, "samt": 10, "csamt": 0},
          {"num": 3, "hsn_sc": "8504", "desc": "Phone Charger", "uqc": "NOS", "qty": 3, "rt": 18, "txval": 300, "iamt": 18, "camt": 18, "samt": 18, "csamt": 0},
          {"num": 4, "hsn_sc": "8528", "desc": "LED TV", "uqc": "NOS", "qty": 2, "rt": 18, "txval": 100000, "iamt": 18000, "camt": 0, "samt": 0, "csamt": 0}]},
      "doc_issue": {"doc_det": [{"doc_num": 1, "doc_typ": "Invoices for outward supply", "docs": [
        {"num": 1, "from": "INV-001", "to": "OLD-010", "totnum": 10, "cancel": 1, "net_issue": 9}]}]},
      "review": {
        "shopStateCode": "27", "from": "{first}", "to": "{last}",
        "summary": [
          {"section": "b2b", "count": 2, "txval": 400, "iamt": 18, "camt": 14, "samt": 14, "csamt": 0},
          {"section": "b2cl", "count": 1, "txval": 100000, "iamt": 18000, "camt": 0, "samt": 0, "csamt": 0},
          {"section": "b2cs", "count": 3, "txval": 1700, "iamt": 18, "camt": 118, "samt": 118, "csamt": 0},
          {"section": "nil", "count": 2, "txval": 180, "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
          {"section": "hsn_b2b", "count": 3, "txval": 490, "iamt": 18, "camt": 14, "samt": 14, "csamt": 0},
          {"section": "hsn_b2c", "count": 4, "txval": 100790, "iamt": 18018, "camt": 28, "samt": 28, "csamt": 0},
          {"section": "doc_issue", "count": 10, "txval": 0, "iamt": 0, "camt": 0, "samt": 0, "csamt": 0}],
        "outOfB2b": [
          {"inum": "INV-005", "idt": "{today}", "gstin": "27AADCP1234H1ZP", "reasons": [{"code": "gstin"}]},
          {"inum": "INV/2026/00000006", "idt": "{today}", "gstin": "27AADCP1234H1ZO", "reasons": [{"code": "invoiceNumber"}]},
          {"inum": "INV-007", "idt": "{today}", "gstin": "27AADCP1234H1ZO", "reasons": [{"code": "hsn"}]}],
        "derived": [
          {"inum": "OLD-010", "idt": "{today}", "what": [
            "rate and tax from the lines' GST texts", "HSN code and unit from the products as they are now",
            "place of supply: the shop's state"]}],
        "counts": {"documents": 10, "cancelled": 1, "unregisteredForWrongGstin": 1, "derivedBills": 1, "linesWithoutHsn": 1}}
    })",
                              today);
    // Finds the first day of the next month, from which one day is taken for the end of this one.
    // From 31 January, addMonths gives the last day of February, setDate makes that 1 February,
    // and a day less is 31 January.
    QDate last = firstDay.addMonths(1);
    last.setDate(last.year(), last.month(), 1);
    expected["fp"] = period.toStdString();
    expected["review"]["from"] = QDate(firstDay.year(), firstDay.month(), 1).toString("dd-MM-yyyy").toStdString();
    expected["review"]["to"] = last.addDays(-1).toString("dd-MM-yyyy").toStdString();
    // The reasons' messages are for the owner to read; their codes are compared.
    json actual = gstr1.data;
    for (json& bill : actual["review"]["outOfB2b"])
        for (json& reason : bill["reasons"]) {
            // The message must exist, but it is then removed, because the comparison of keys would
            // report it as one too many.
            EXPECT_FALSE(reason["message"].get<std::string>().empty());
            reason.erase("message");
        }
    expectSameJson(expected, actual);
    // Every amount has at most two decimals.
    const std::string text = gstr1.body.toStdString();
    // A tiny remainder of floating-point arithmetic would be printed with a negative exponent,
    // such as 1e-13.
    EXPECT_EQ(text.find("e-"), std::string::npos);

    const Reply gstr3b = shop.get("/gst/gstr3b?period=" + period);
    ASSERT_EQ(gstr3b.status, 200) << gstr3b.body.constData();
    // The taxable 102100 is b2b, b2cl and b2cs together: 400 + 100000 + 1700. The IGST of 18036 is
    // 18 + 18000 + 18 from the same sections. inter_sup lists unregistered buyers only, so state
    // 29 has INV-003 and INV-009 (100100), while INV-002 to state 24 is absent.
    json expected3b = json::parse(R"({
      "gstin": "27AAPFU0939F1ZV", "ret_period": "{fp}",
      "sup_details": {
        "osup_det": {"txval": 102100, "iamt": 18036, "camt": 132, "samt": 132, "csamt": 0},
        "osup_zero": {"txval": 0, "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
        "osup_nil_exmp": {"txval": 180},
        "isup_rev": {"txval": 0, "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
        "osup_nongst": {"txval": 0}},
      "inter_sup": {"unreg_details": [{"pos": "29", "txval": 100100, "iamt": 18018}], "comp_details": [], "uin_details": []},
      "itc_elg": {
        "itc_avl": [
          {"ty": "IMPG", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
          {"ty": "IMPS", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
          {"ty": "ISRC", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
          {"ty": "ISD", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0},
          {"ty": "OTH", "iamt": 0, "camt": 25, "samt": 25, "csamt": 0}],
        "itc_rev": [{"ty": "RUL", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0}, {"ty": "OTH", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0}],
        "itc_net": {"iamt": 0, "camt": 25, "samt": 25, "csamt": 0},
        "itc_inelg": [{"ty": "RUL", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0}, {"ty": "OTH", "iamt": 0, "camt": 0, "samt": 0, "csamt": 0}]},
      "review": {"shopStateCode": "27", "counts": {"derivedBills": 1, "purchasesWithoutValidGstin": 1}}
    })");
    expected3b["ret_period"] = period.toStdString();
    expectSameJson(expected3b, gstr3b.data);

    // A product changed or deleted later leaves the month as it was filed.
    const QByteArray ricePath = "/update/inventory/" + QByteArray::fromStdString(rice["_id"]);
    // Changes the rice's name, price, rate, HSN code and unit, all of which the returns show or
    // depend on. Bills already made must keep the values they were stored with.
    const Reply changed = shop.form("PUT", ricePath,
                                    {{"name", "Rice (new pack)", {}},
                                     {"sellingPrice", "112", {}},
                                     {"GSTRate", "12", {}},
                                     {"saleSGST", "6.00", {}},
                                     {"saleCGST", "6.00", {}},
                                     {"saleIGST", "12.00", {}},
                                     {"condition", "true", {}},
                                     {"baseSellingPrice", "100.00", {}},
                                     {"hsnCode", "10063020", {}},
                                     {"uqc", "KGS", {}}});
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    ASSERT_EQ(shop.del("/del/inventory/" + QByteArray::fromStdString(tv["_id"])).status, 200);
    // The replies are compared byte for byte, so even a changed order of rows or format of numbers
    // would fail.
    EXPECT_EQ(shop.get("/gst/gstr1?period=" + period).body, gstr1.body);
    EXPECT_EQ(shop.get("/gst/gstr3b?period=" + period).body, gstr3b.body);

    // The quarter that holds this month names its last month and holds the same bills.
    const int quarter = (firstDay.month() + 8) % 12 / 3 + 1;
    const Reply quarterly = shop.get("/gst/gstr1?period=" + period + "&quarter=" + QByteArray::number(quarter));
    ASSERT_EQ(quarterly.status, 200) << quarterly.body.constData();
    // Adds the months left to the quarter's last: 2 for April (12 % 3 = 0), 0 for June (14 % 3 =
    // 2). Starting from day 1 keeps short months out of the sum.
    const QDate quarterEnd = QDate(firstDay.year(), firstDay.month(), 1).addMonths(2 - (firstDay.month() + 8) % 3);
    EXPECT_EQ(quarterly.data["fp"], quarterEnd.toString(QStringLiteral("MMyyyy")).toStdString());
    // Only the sections are compared, since fp names the quarter's last month and may differ from
    // the monthly return's.
    for (const char* section : {"b2b", "b2cl", "b2cs", "nil", "hsn", "doc_issue"})
        EXPECT_EQ(quarterly.data[section], gstr1.data[section]) << section;
}

TEST_F(GstReturnsTest, TheReturnsAreTheSignedInShopsAndRefuseABadPeriod)
{
    const Client shop = shopWith({QStringLiteral("--gstin"), QStringLiteral("27AAPFU0939F1ZV")});
    const json tea = product(shop, "Tea", "105", "5", {"100.00", "2.50", "5.00"}, "0902", "KGS");
    ASSERT_EQ(shop.post("/salesOrder/new", sale("T-1", {line(tea, 1)}, "27AADCP1234H1ZO")).status, 201);
    const QByteArray period = QDate::currentDate().toString(QStringLiteral("MMyyyy")).toLatin1();
    // This shop has a state but no GSTIN and no bills; it must get an empty return, with nothing
    // of the first shop's sale in it.
    const Client other = shopWith({QStringLiteral("--state"), QStringLiteral("29")});
    const Reply empty = other.get("/gst/gstr1?period=" + period);
    ASSERT_EQ(empty.status, 200) << empty.body.constData();
    EXPECT_TRUE(empty.data["gstin"].is_null());
    for (const char* section : {"b2b", "b2cl", "b2cs"})
        EXPECT_TRUE(empty.data[section].empty()) << section;
    // The entry for invoices is there even without bills; only its list of number ranges is empty.
    EXPECT_TRUE(empty.data["doc_issue"]["doc_det"][0]["docs"].empty());
    EXPECT_EQ(empty.data["review"]["shopStateCode"], "29");

    // A client that never signed in is turned away, although the period it asks for is valid.
    EXPECT_EQ(Client(server.port()).get("/gst/gstr1?period=" + period).status, 401);
    EXPECT_EQ(Client(server.port()).get("/gst/gstr3b?period=" + period).status, 401);
    // In turn: no period, an empty one, month 13, the year first, and a valid period with a
    // quarter outside 1 to 4. Both routes must refuse each of them with a message.
    for (const char* query : {"", "?period=", "?period=132026", "?period=2026-12",
                              "?period="
                              "122026&quarter=5"}) {
        for (const char* route : {"/gst/gstr1", "/gst/gstr3b"}) {
            const Reply refused = shop.get(QByteArray(route) + query);
            EXPECT_EQ(refused.status, 400) << route << query;
            EXPECT_FALSE(refused.message().empty()) << route << query;
        }
    }
}

} // namespace
