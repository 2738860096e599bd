#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real kestrova-server on 127.0.0.1 with a fresh database and one shop, for end-to-end tests.
// The client's settings point at it while it runs.
struct TestShop {
    QString email = "owner@kestrova.test";
    QString password = "correct horse 42";
    QString businessName = "Sharma General Store";
};

// The demo shop of `kestrova-server demo`: its products, parties and three weeks of orders.
struct DemoShop {};

class ShopServer {
public:
    using Shop = TestShop;

    explicit ShopServer(Shop shop = {});
    // The demo shop instead of an empty one; shop() gives its e-mail and password.
    explicit ShopServer(DemoShop);
    ~ShopServer();

    QString rootUrl() const { return m_rootUrl; }
    const Shop& shop() const { return m_shop; }
    // The server's SQLite file, for checking what it stored.
    QString databasePath() const { return m_database; }
    // Adds another shop to the same database.
    void createShop(const Shop& shop);
    // Signs in through the API (stores the session cookie) the way the sign-in screen does.
    void signIn();

private:
    void start();

    QTemporaryDir m_folder;
    QString m_database;
    Shop m_shop;
    QProcess m_process;
    QString m_rootUrl;
};
