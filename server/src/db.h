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
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QTimer;

namespace kestrova {

enum class Engine { Sqlite, Postgres };

struct DbError : std::runtime_error {
    DbError(const QString& what, bool unique = false) : std::runtime_error(what.toStdString()), uniqueViolation(unique)
    {}
    bool uniqueViolation;
};

using Row = QVariantList;

// A row of Db::eachRowView: columns by position, texts as UTF-8, valid until the next row.
class RowView {
public:
    virtual ~RowView() = default;
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual std::string_view text(int column) const = 0; // empty for NULL
};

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
    // Calls onRow for every row in turn, without keeping them: the row it is given is refilled for the next.
    void eachRow(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& onRow);
    std::optional<Row> row(const QString& sql, const QVariantList& params = {});
    // The same for long lists: on SQLite the rows come straight from the engine, without each
    // text going to UTF-16 and back and each value into a QVariant.
    void eachRowView(const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& onRow);
    qlonglong exec(const QString& sql, const QVariantList& params = {}); // rows affected
    void execRaw(const QString& sql);

    void beginWrite();
    void commit();
    void rollback();
    bool inTransaction() const { return m_writeDepth > 0; }

    // A read transaction, one snapshot for every SELECT in it; false (nothing begun) inside
    // another transaction. A write begun inside it ends it first.
    bool beginRead();
    void endRead();

    // On SQLite, the read transactions of this thread's connection keep one snapshot for up to
    // kSharedSnapshotMs while no write of this process commits and no checkpoint was held back
    // just before, instead of locking the WAL for each one. For threads that run an event loop
    // (the connection workers): a timer lets the snapshot go, as does a write or a statement
    // outside a read transaction. Writes of other processes may be seen that much later.
    void shareSnapshots();
    static constexpr int kSharedSnapshotMs = 5;

    // Creates or upgrades the schema; safe to run from several processes at once.
    void migrate();

    ~Db();

private:
    Db();
    void open();
    QSqlQuery& prepared(const QString& sql);
    QSqlQuery& run(const QString& sql, const QVariantList& params); // executed; the caller finishes it
    [[noreturn]] void raise(const QSqlError& e, const QString& sql);
    void endWrite();
    void control(const QString& sql); // BEGIN, COMMIT and their kin: prepared once where the engine allows
    bool snapshotCurrent() const;
    void letGoOfSnapshot(); // ends a kept snapshot, if any
    // Counts the commits of a new SQLite connection for the shared snapshots, and checkpoints its WAL.
    static void hookCommits(sqlite3* handle);

    QString m_name;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_cache;
    QHash<QString, sqlite3_stmt*> m_sqliteStatements; // of eachRowView, finalized before the connection closes
    int m_writeDepth = 0; // 0: no transaction; above 1: savepoints inside it
    bool m_reading = false; // a read transaction is open
    bool m_keeping = false; // the last read transaction is still open, its snapshot kept for the next
    std::unique_ptr<QTimer> m_letGo; // set when this connection shares snapshots
    quint64 m_snapshotCommits = 0; // the process's commits when the snapshot began
    qint64 m_snapshotBegan = 0; // monotonic ms
    bool m_broken = false;
};

// A write transaction: commits on commit(), rolls back when left without it. Inside another
// write transaction it is a savepoint of that one.
class WriteTx {
public:
    WriteTx() : m_db(Db::current()) { m_db.beginWrite(); }
    ~WriteTx()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {}
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    Db& db() { return m_db; }

private:
    Db& m_db;
    bool m_done = false;
};

// Reads that must agree with each other (an order and its lines) see one snapshot.
class ReadTx {
public:
    ReadTx() : m_db(Db::current()), m_began(m_db.beginRead()) {}
    ~ReadTx()
    {
        if (m_began) {
            try {
                m_db.endRead();
            } catch (...) {}
        }
    }
    ReadTx(const ReadTx&) = delete;
    ReadTx& operator=(const ReadTx&) = delete;

private:
    Db& m_db;
    bool m_began;
};

} // namespace kestrova
