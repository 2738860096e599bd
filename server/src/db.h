#pragma once
// One database connection per thread over Qt SQL: SQLite (a file path) or PostgreSQL (a
// postgresql:// URL). Statements are prepared once per connection and always finished after
// use, so no statement keeps a read transaction open.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kestrova {

enum class Engine { Sqlite, Postgres };

struct DbError : std::runtime_error {
    DbError(const QString& what, bool unique = false)
        : std::runtime_error(what.toStdString()), uniqueViolation(unique) {}
    bool uniqueViolation;
};

using Row = QVariantList;

class Db {
public:
    // Parses DB (a file path or a postgresql:// URL); throws std::runtime_error when it is unusable.
    static void configure(const QString& spec);
    static Engine engine();
    static QString describe(); // the target without any password, for messages
    // The calling thread's connection, opened on first use.
    static Db& current();
    static void closeCurrent();

    std::vector<Row> rows(const QString& sql, const QVariantList& params = {});
    std::optional<Row> row(const QString& sql, const QVariantList& params = {});
    qlonglong exec(const QString& sql, const QVariantList& params = {}); // rows affected
    void execRaw(const QString& sql);

    void beginWrite();
    void commit();
    void rollback();
    bool inTransaction() const { return writeDepth_ > 0; }

    // Creates or upgrades the schema; safe to run from several processes at once.
    void migrate();

private:
    Db();
    ~Db();
    void open();
    QSqlQuery& prepared(const QString& sql);
    QSqlQuery& run(const QString& sql, const QVariantList& params); // executed; the caller finishes it
    [[noreturn]] void raise(const QSqlError& e, const QString& sql);
    void endWrite();

    QString name_;
    QSqlDatabase db_;
    QHash<QString, QSqlQuery> cache_;
    int writeDepth_ = 0; // 0: no transaction; above 1: savepoints inside it
    bool broken_ = false;
};

// A write transaction: commits on commit(), rolls back when left without it. Inside another
// write transaction it is a savepoint of that one.
class WriteTx {
public:
    WriteTx() : db_(Db::current()) { db_.beginWrite(); }
    ~WriteTx()
    {
        if (!done_) {
            try {
                db_.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        db_.commit();
        done_ = true;
    }
    Db& db() { return db_; }

private:
    Db& db_;
    bool done_ = false;
};

} // namespace kestrova
