// A database of an earlier schema is brought up to date when the server starts, its records kept.
#include "harness.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kt;

namespace {

QStringList productIndexes(QSqlDatabase& db)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'products'"
                                      " AND name NOT LIKE 'sqlite_%' ORDER BY name")));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

TEST(SchemaTest, AnEarlierSchemaIsUpgradedInPlace)
{
    TestServer server;
    if (server.postgres())
        GTEST_SKIP() << "reads the SQLite file itself";
    const Client shop = server.newShop();
    const json tea = shop.product(QStringLiteral("Tea"), 10, 5);
    server.stop();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(server.sqlitePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* statement :
             {"DROP INDEX products_page", "CREATE INDEX products_shop ON products(shop_id, deleted, seq)",
              "UPDATE schema_version SET version = 3"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(statement))) << statement;
        EXPECT_EQ(productIndexes(db), (QStringList{QStringLiteral("products_shop")}));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));

    server.start();
    const Client again(server.port(), shop.token());
    EXPECT_EQ(again.get("/inventory/me?page=1&limit=20").data["inventories"][0]["_id"], tea["_id"]);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("upgraded"));
        db.setDatabaseName(server.sqlitePath());
        ASSERT_TRUE(db.open());
        EXPECT_EQ(productIndexes(db), (QStringList{QStringLiteral("products_page")}));
        QSqlQuery version(db);
        ASSERT_TRUE(version.exec(QStringLiteral("SELECT version FROM schema_version")) && version.next());
        EXPECT_EQ(version.value(0).toInt(), 4);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("upgraded"));
}

} // namespace
