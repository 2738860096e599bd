// A database of an earlier schema is brought up to date when the server starts, its records kept.
#include "harness.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <vector>

using namespace kt;

namespace {

// Runs the statements on a SQLite file that no server has open; the first column of the last
// statement's rows, as texts.
QStringList runOn(const QString& path, const std::vector<const char*>& statements)
{
    QStringList texts;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema-test"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* statement : statements) {
            EXPECT_TRUE(q.exec(QString::fromLatin1(statement))) << statement;
            texts.clear();
            while (q.next())
                texts << q.value(0).toString();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema-test"));
    return texts;
}

const char* const kProductIndexes = "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'products'"
                                    " AND name NOT LIKE 'sqlite_%' ORDER BY name";

TEST(SchemaTest, AnEarlierSchemaIsUpgradedInPlace)
{
    TestServer server;
    if (server.postgres())
        GTEST_SKIP() << "reads the SQLite file itself";
    const Client shop = server.newShop();
    const json tea = shop.product(QStringLiteral("Tea"), 10, 50);
    auto keyed = [&](const QByteArray& path, const json& body, const QByteArray& key) {
        return shop.send("POST", path, body.dump().c_str(), "application/json", {{"Idempotency-Key", key}});
    };
    const json rent{{"header", "Rent"}, {"modeOfPayment", "Cash"}, {"amount", "18000"}};
    const Reply keptReply = keyed("/add/expense", rent, "kept-before");
    ASSERT_EQ(keptReply.status, 201);
    auto sale = [&](qint64 quantity) {
        return json{{"orderItems", {{{"price", 10}, {"quantity", quantity}, {"product", tea["_id"]}}}},
                    {"modeOfPayment", "Cash"},
                    {"invoiceNum", "OLD-1"}};
    };
    ASSERT_EQ(keyed("/salesOrder/new", sale(1), "sale-before").status, 201);
    const json anita = shop.party(QStringLiteral("Anita"), "customer");
    json onCredit = sale(3);
    onCredit["invoiceNum"] = "OLD-2";
    onCredit["modeOfPayment"] = "Credit";
    onCredit["party"] = anita["_id"];
    ASSERT_EQ(shop.post("/salesOrder/new", onCredit).status, 201);
    const QByteArray balancePath = "/party/sale/credit/" + QByteArray::fromStdString(anita["_id"]);
    const Reply salesBefore = shop.get("/report?type=sale"), balanceBefore = shop.get(balancePath);
    server.stop();

    // Version 3: products_shop in place of products_page; orders and kept replies without the
    // request key and body digest of version 5; money in whole rupees, as before version 6;
    // products without the revisions of their stock and other fields of version 7; without the
    // HSN code, unit and the barcode and name indexes of version 8; without the search index of
    // version 9; without the shop's state, the party's GSTIN, the order's place of supply and the
    // lines' GST figures of version 11; without the parts of a split payment of version 12; without
    // the day's closings of version 13.
    runOn(server.sqlitePath(),
          {"DROP TRIGGER products_search_insert", "DROP TRIGGER products_search_delete",
           "DROP TRIGGER products_search_update", "DROP TABLE products_search", "DROP INDEX products_page", "DROP INDEX products_barcode", "DROP INDEX products_name",
           "ALTER TABLE products DROP COLUMN hsn_code", "ALTER TABLE products DROP COLUMN uqc", "CREATE INDEX products_shop ON products(shop_id, deleted, seq)",
           "ALTER TABLE orders DROP COLUMN request_key", "ALTER TABLE request_keys DROP COLUMN body_digest",
           "UPDATE order_lines SET price = price / 100", "UPDATE orders SET total = total / 100",
           "UPDATE parties SET balance = balance / 100", "ALTER TABLE products DROP COLUMN stock_v",
           "ALTER TABLE products DROP COLUMN fields_v",
           "ALTER TABLE shops DROP COLUMN state_code", "ALTER TABLE parties DROP COLUMN gstin",
           "ALTER TABLE orders DROP COLUMN place_of_supply", "ALTER TABLE orders DROP COLUMN party_gstin",
           "ALTER TABLE order_lines DROP COLUMN gst_rate", "ALTER TABLE order_lines DROP COLUMN taxable_paise",
           "ALTER TABLE order_lines DROP COLUMN cgst_paise", "ALTER TABLE order_lines DROP COLUMN sgst_paise",
           "ALTER TABLE order_lines DROP COLUMN igst_paise", "ALTER TABLE order_lines DROP COLUMN cess_paise",
           "ALTER TABLE order_lines DROP COLUMN hsn_code", "ALTER TABLE order_lines DROP COLUMN uqc",
           "ALTER TABLE order_lines DROP COLUMN product_name", "ALTER TABLE orders DROP COLUMN cash_paise",
           "ALTER TABLE orders DROP COLUMN upi_paise", "ALTER TABLE orders DROP COLUMN bank_paise",
           "ALTER TABLE orders DROP COLUMN credit_paise", "DROP INDEX orders_closing", "DROP INDEX expenses_closing",
           "ALTER TABLE orders DROP COLUMN closing_no", "ALTER TABLE expenses DROP COLUMN closing_no",
           "ALTER TABLE shops DROP COLUMN day_float", "DROP TABLE day_closings",
           "UPDATE schema_version SET version = 3"});
    EXPECT_EQ(runOn(server.sqlitePath(), {"SELECT total FROM orders WHERE invoice_num = 'OLD-2'"}),
              QStringList{QStringLiteral("30")});
    EXPECT_EQ(runOn(server.sqlitePath(), {kProductIndexes}), QStringList{QStringLiteral("products_shop")});

    server.start();
    const Client again(server.port(), shop.token());
    const json upgradedTea = again.get("/inventory/me?page=1&limit=20").data["inventories"][0];
    EXPECT_EQ(upgradedTea["_id"], tea["_id"]);
    EXPECT_TRUE(upgradedTea["hsnCode"].is_null() && upgradedTea["uqc"].is_null());
    EXPECT_EQ(productNames(again.get("/inventory/me?keyword=TEA")), std::vector<std::string>{"Tea"});
    // Whole rupees read back byte for byte as before.
    EXPECT_EQ(again.get("/report?type=sale").body, salesBefore.body);
    EXPECT_EQ(again.get(balancePath).body, balanceBefore.body);
    EXPECT_EQ(again.get(balancePath).data["data"]["balance"], 30);
    // The sales stored before are in the month's GST return, their figures derived and listed.
    const QByteArray period = QDate::currentDate().toString(QStringLiteral("MMyyyy")).toLatin1();
    const Reply gstr1 = again.get("/gst/gstr1?period=" + period);
    ASSERT_EQ(gstr1.status, 200) << gstr1.body.constData();
    EXPECT_EQ(gstr1.data["review"]["counts"]["derivedBills"], 2) << gstr1.body.constData();
    EXPECT_EQ(gstr1.data["nil"]["inv"][0]["nil_amt"], 40) << gstr1.body.constData(); // 1 + 3 teas at 10
    // What was sold before closings were kept belongs to no open day.
    const json day = again.get("/dayend/current").data["day"];
    EXPECT_EQ(day["number"], 1);
    EXPECT_EQ(day["cashSales"], 0) << day.dump();
    EXPECT_EQ(day["cashExpenses"], 0) << day.dump();
    // A product of the earlier schema counts as changed at its revision then: a stock figure from
    // a form read before is refused, one from a form read at it applies.
    const QByteArray teaPath = "/update/inventory/" + QByteArray::fromStdString(tea["_id"]);
    auto correct = [&](const json& readAt) {
        return again.form("PUT", teaPath,
                          {{"name", "Tea", {}},
                           {"sellingPrice", "10", {}},
                           {"purchasePrice", "8", {}},
                           {"quantity", "40", {}},
                           {"__v", QByteArray::fromStdString(readAt.dump()), {}}});
    };
    EXPECT_EQ(correct(tea["__v"]).status, 409);
    EXPECT_EQ(correct(again.get("/inventory/" + QByteArray::fromStdString(tea["_id"])).data["inventory"]["__v"]).status,
              200);
    // A reply kept without a body digest answers its key whatever the body.
    json otherRent = rent;
    otherRent["amount"] = "1";
    const Reply replayed = again.send("POST", "/add/expense", otherRent.dump().c_str(), "application/json",
                                      {{"Idempotency-Key", "kept-before"}});
    EXPECT_EQ(replayed.status, 201);
    EXPECT_EQ(replayed.body, keptReply.body);
    // An order stored before names no request key.
    const Reply refused = again.send("POST", "/salesOrder/new", sale(2).dump().c_str(), "application/json");
    EXPECT_EQ(refused.status, 409);
    EXPECT_TRUE(refused.data.contains("requestKey") && refused.data["requestKey"].is_null())
        << refused.body.constData();
    server.stop();

    EXPECT_EQ(runOn(server.sqlitePath(), {kProductIndexes}),
              (QStringList{QStringLiteral("products_barcode"), QStringLiteral("products_name"),
                           QStringLiteral("products_page")}));
    EXPECT_EQ(runOn(server.sqlitePath(), {"SELECT version FROM schema_version"}), QStringList{QStringLiteral("13")});
}

} // namespace
