#include "db.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <iterator>
#include <limits>
#include <mutex>
#include <sqlite3.h>

namespace kestrova {

namespace {

struct Config {
    Engine engine = Engine::Sqlite;
    QString path; // SQLite
    QString host, user, password, database, options;
    int port = 5432;
};
Config g_config;
QAtomicInt g_counter;
std::mutex g_sqliteWriter;
// Commits of this process's SQLite connections, counted once each is in the WAL for all to see.
std::atomic<quint64> g_commits{0};
// When a commit last found the WAL past a checkpoint's size and could not copy it all back
// (monotonic ms): for a while after, snapshots are not kept, since a checkpoint cannot copy past
// a snapshot in use. Writes that go on keep it recent; once they stop, the WAL waits as it is.
std::atomic<qint64> g_checkpointBlockedMs{std::numeric_limits<qint64>::min() / 2};
constexpr int kAutoCheckpointPages = 1000; // SQLite's own default
constexpr int kCheckpointRoomMs = 100;

qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

int onCommitted(void*, sqlite3* db, const char* name, int walPages)
{
    g_commits.fetch_add(1, std::memory_order_release);
    // This hook takes the place of SQLite's automatic checkpoint, so it does that work too.
    if (walPages >= kAutoCheckpointPages) {
        int logPages = 0, copiedPages = 0;
        if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages) != SQLITE_OK
            || copiedPages < logPages)
            g_checkpointBlockedMs.store(monotonicMs(), std::memory_order_release);
    }
    return SQLITE_OK;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

struct Holder {
    Db* db = nullptr;
    ~Holder() { delete db; } // a pool thread's connection ends with its thread
};
QThreadStorage<Holder*> g_holder;

// The schema up to version 4, each statement safe to run again; the steps after it add to it.
// {SEQ} is the engine's auto-increment key.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS shops ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
    " business_name TEXT NOT NULL, business_type TEXT, phone TEXT, address TEXT, gstin TEXT,"
    " tax_file TEXT NOT NULL, pin_hash TEXT, is_demo INTEGER NOT NULL DEFAULT 0,"
    " v BIGINT NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sessions ("
    " token_hash TEXT PRIMARY KEY, shop_id TEXT NOT NULL, created_ms BIGINT NOT NULL, expires_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_shop ON sessions(shop_id)",
    "CREATE TABLE IF NOT EXISTS products ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, name TEXT NOT NULL, name_key TEXT NOT NULL,"
    " selling_price DOUBLE PRECISION NOT NULL, purchase_price DOUBLE PRECISION, bar_code TEXT, quantity BIGINT,"
    " image TEXT, gst_rate TEXT, sale_cgst TEXT, sale_sgst TEXT, sale_igst TEXT, base_selling_price TEXT,"
    " purchase_cgst TEXT, purchase_sgst TEXT, purchase_igst TEXT, base_purchase_price TEXT,"
    " seller_name TEXT, batch_number TEXT, expiry_date TEXT, deleted INTEGER NOT NULL DEFAULT 0,"
    " v BIGINT NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    // A page of products is read from this index alone (ids and revisions).
    "CREATE INDEX IF NOT EXISTS products_page ON products(shop_id, deleted, seq, id, v)",
    "CREATE TABLE IF NOT EXISTS parties ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, name TEXT NOT NULL, name_key TEXT NOT NULL,"
    " phone TEXT, address TEXT, type TEXT NOT NULL, balance BIGINT NOT NULL DEFAULT 0,"
    " deleted INTEGER NOT NULL DEFAULT 0, v BIGINT NOT NULL DEFAULT 0,"
    " created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS parties_shop ON parties(shop_id, type, deleted)",
    "CREATE TABLE IF NOT EXISTS orders ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, kind TEXT NOT NULL, entry INTEGER NOT NULL,"
    " mode TEXT NOT NULL, party_id TEXT, invoice_num TEXT, request_hash TEXT, total BIGINT NOT NULL,"
    " reciver_name TEXT, business_name TEXT, business_address TEXT, gst TEXT,"
    " deleted INTEGER NOT NULL DEFAULT 0, v BIGINT NOT NULL DEFAULT 0,"
    " created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL, UNIQUE (shop_id, kind, invoice_num))",
    "CREATE INDEX IF NOT EXISTS orders_time ON orders(shop_id, kind, deleted, created_ms)",
    "CREATE TABLE IF NOT EXISTS order_lines ("
    " seq {SEQ}, order_id TEXT NOT NULL, line_no INTEGER NOT NULL, product_id TEXT NOT NULL,"
    " price BIGINT NOT NULL, quantity BIGINT NOT NULL, sale_cgst TEXT, sale_sgst TEXT,"
    " base_selling_price TEXT, sale_igst TEXT)",
    "CREATE INDEX IF NOT EXISTS order_lines_order ON order_lines(order_id, line_no)",
    "CREATE TABLE IF NOT EXISTS expenses ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, header TEXT NOT NULL, amount BIGINT NOT NULL,"
    " description TEXT, mode TEXT, deleted INTEGER NOT NULL DEFAULT 0, v BIGINT NOT NULL DEFAULT 0,"
    " created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS expenses_shop ON expenses(shop_id, deleted, created_ms)",
    "CREATE TABLE IF NOT EXISTS online_orders ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, consumer TEXT, address_json TEXT,"
    " v BIGINT NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS online_orders_shop ON online_orders(shop_id, seq)",
    "CREATE TABLE IF NOT EXISTS online_lines ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, order_id TEXT NOT NULL, line_no INTEGER NOT NULL, product_id TEXT,"
    " product_name TEXT, product_price BIGINT, product_image TEXT, quantity BIGINT, status TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS online_lines_order ON online_lines(order_id, line_no)",
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
    // Version 2: the replies to signed-in writes by the request key the client sent.
    "CREATE TABLE IF NOT EXISTS request_keys ("
    " shop_id TEXT NOT NULL, request_key TEXT NOT NULL, method TEXT NOT NULL, path TEXT NOT NULL,"
    " status INTEGER NOT NULL, content_type TEXT NOT NULL, body TEXT NOT NULL, created_ms BIGINT NOT NULL,"
    " PRIMARY KEY (shop_id, request_key))",
    "CREATE INDEX IF NOT EXISTS request_keys_age ON request_keys(created_ms)",
    // Version 3: failed sign-in and PIN tries counted per account and client address; the
    // indexes of the reports and the credit histories.
    "DROP TABLE IF EXISTS attempts",
    "CREATE TABLE IF NOT EXISTS failed_tries ("
    " seq {SEQ}, id TEXT NOT NULL, subject TEXT NOT NULL, kind TEXT NOT NULL, address TEXT NOT NULL,"
    " at_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS failed_tries_subject ON failed_tries(subject, kind, address, at_ms)",
    "CREATE INDEX IF NOT EXISTS failed_tries_address ON failed_tries(address, kind, at_ms)",
    "CREATE INDEX IF NOT EXISTS orders_report ON orders(shop_id, kind, entry, deleted, created_ms, seq)",
    "DROP INDEX IF EXISTS orders_party",
    "CREATE INDEX IF NOT EXISTS orders_history ON orders(party_id, kind, deleted, created_ms, seq)",
    // Version 4: products_page takes the place of products_shop.
    "DROP INDEX IF EXISTS products_shop",
};
constexpr int kBaseVersion = 4; // what kSchema makes

// The steps after the base schema, each run once, in order, on a schema of an earlier version.
struct Step {
    int version;
    const char* statement;
};
const Step kSteps[] = {
    // Version 5: an order keeps the request key it was stored under; a kept reply, the digest
    // of its request's body (none on the replies kept before).
    {5, "ALTER TABLE orders ADD COLUMN request_key TEXT"},
    {5, "ALTER TABLE request_keys ADD COLUMN body_digest TEXT"},
    // Version 6: money in paise, where whole rupees were kept (online orders keep whole rupees).
    {6, "UPDATE order_lines SET price = price * 100"},
    {6, "UPDATE orders SET total = total * 100"},
    {6, "UPDATE parties SET balance = balance * 100"},
    // Version 7: the revision (v) at which a product's stock last changed and at which its other
    // fields did; for the products before it, their revision then.
    {7, "ALTER TABLE products ADD COLUMN stock_v BIGINT NOT NULL DEFAULT 0"},
    {7, "ALTER TABLE products ADD COLUMN fields_v BIGINT NOT NULL DEFAULT 0"},
    {7, "UPDATE products SET stock_v = v, fields_v = v"},
};
constexpr int kSchemaVersion = std::end(kSteps)[-1].version;

} // namespace

void Db::configure(const QString& spec)
{
    Config c;
    if (spec.startsWith(QLatin1String("postgresql://")) || spec.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(spec);
        if (!url.isValid())
            throw std::runtime_error("the PostgreSQL URL cannot be read");
        c.engine = Engine::Postgres;
        c.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        c.port = url.port(5432);
        c.user = url.userName(QUrl::FullyDecoded);
        c.password = url.password(QUrl::FullyDecoded);
        c.database = url.path(QUrl::FullyDecoded).mid(1);
        QStringList options;
        const QUrlQuery query(url);
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
            static const QStringList allowed = {"sslmode", "connect_timeout", "application_name", "sslrootcert"};
            if (!allowed.contains(key))
                throw std::runtime_error(("unsupported PostgreSQL URL option: " + key).toStdString());
            options << key + '=' + value;
        }
        c.options = options.join(u';');
        if (c.database.isEmpty())
            throw std::runtime_error("the PostgreSQL URL names no database");
    } else {
        if (spec.isEmpty())
            throw std::runtime_error("no database given");
        c.engine = Engine::Sqlite;
        c.path = QFileInfo(spec).absoluteFilePath();
        // No global count of SQLite's memory: it takes a lock shared by every thread on each allocation.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    }
    g_config = c;
}

Engine Db::engine()
{
    return g_config.engine;
}

QString Db::describe()
{
    if (g_config.engine == Engine::Sqlite)
        return g_config.path;
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(g_config.user, g_config.host)
        .arg(g_config.port)
        .arg(g_config.database);
}

Db& Db::current()
{
    if (!g_holder.hasLocalData())
        g_holder.setLocalData(new Holder);
    Holder* h = g_holder.localData();
    if (!h->db)
        h->db = new Db;
    if (h->db->m_broken && h->db->m_writeDepth == 0) {
        const bool shared = h->db->m_letGo != nullptr;
        delete h->db;
        h->db = new Db;
        if (shared)
            h->db->shareSnapshots();
    }
    return *h->db;
}

void Db::closeCurrent()
{
    if (g_holder.hasLocalData()) {
        Holder* h = g_holder.localData();
        delete h->db;
        h->db = nullptr;
    }
}

Db::Db()
{
    m_name = QStringLiteral("kestrova-%1").arg(g_counter.fetchAndAddRelaxed(1));
    open();
}

Db::~Db()
{
    for (sqlite3_stmt* statement : std::as_const(m_sqliteStatements))
        sqlite3_finalize(statement);
    m_cache.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Db::open()
{
    if (g_config.engine == Engine::Sqlite) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(g_config.path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(g_config.host);
        m_db.setPort(g_config.port);
        m_db.setDatabaseName(g_config.database);
        m_db.setUserName(g_config.user);
        m_db.setPassword(g_config.password);
        m_db.setConnectOptions(g_config.options);
    }
    if (!m_db.open())
        throw DbError(QStringLiteral("cannot open the database %1: %2").arg(describe(), m_db.lastError().text()));
    if (g_config.engine == Engine::Sqlite) {
        // WAL: readers never block the writer, and a killed process leaves a consistent file.
        // synchronous=FULL: a committed order survives a power cut too, not only a crash.
        execRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        execRaw(QStringLiteral("PRAGMA synchronous=FULL"));
        execRaw(QStringLiteral("PRAGMA foreign_keys=ON"));
        execRaw(QStringLiteral("PRAGMA busy_timeout=15000"));
        // Reads through the operating system's shared file cache instead of a copy per connection.
        execRaw(QStringLiteral("PRAGMA mmap_size=1073741824"));
        if (sqlite3* handle = sqliteHandle(m_db))
            sqlite3_wal_hook(handle, onCommitted, nullptr);
    } else {
        execRaw(QStringLiteral("SET client_min_messages TO WARNING"));
    }
}

void Db::raise(const QSqlError& e, const QString& sql)
{
    const QString code = e.nativeErrorCode();
    const bool unique = code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555")
        || (code == QLatin1String("19") && e.databaseText().contains(QLatin1String("UNIQUE")));
    if (e.type() == QSqlError::ConnectionError || !m_db.isOpen())
        m_broken = true;
    if (g_config.engine == Engine::Postgres && !m_db.isOpen())
        m_broken = true;
    throw DbError(QStringLiteral("%1 [%2]").arg(e.text(), sql.left(80)), unique);
}

QSqlQuery& Db::prepared(const QString& sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return *it;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        raise(query.lastError(), sql);
    return *m_cache.insert(sql, query);
}

QSqlQuery& Db::run(const QString& sql, const QVariantList& params)
{
    letGoOfSnapshot();
    QSqlQuery& query = prepared(sql);
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params[i]);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        raise(error, sql);
    }
    return query;
}

void Db::eachRow(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& onRow)
{
    QSqlQuery& query = run(sql, params);
    try {
        Row row(query.record().count());
        while (query.next()) {
            for (int column = 0; column < row.size(); ++column)
                row[column] = query.value(column);
            onRow(row);
        }
    } catch (...) {
        query.finish();
        throw;
    }
    query.finish();
}

namespace {

class QueryRowView : public RowView {
public:
    QueryRowView(const QSqlQuery& query, int columns) : m_query(query), m_texts(size_t(columns)) {}
    bool isNull(int column) const override { return m_query.isNull(column); }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }
    std::string_view text(int column) const override
    {
        QByteArray& text = m_texts[size_t(column)];
        text = m_query.value(column).toString().toUtf8();
        return {text.constData(), size_t(text.size())};
    }

private:
    const QSqlQuery& m_query;
    mutable std::vector<QByteArray> m_texts;
};

class SqliteRowView : public RowView {
public:
    explicit SqliteRowView(sqlite3_stmt* statement) : m_statement(statement) {}
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    std::string_view text(int column) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_statement, column))) : std::string_view();
    }

private:
    sqlite3_stmt* m_statement;
};

} // namespace

void Db::eachRowView(const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& onRow)
{
    letGoOfSnapshot();
    sqlite3* const handle = g_config.engine == Engine::Sqlite ? sqliteHandle(m_db) : nullptr;
    if (!handle) {
        QSqlQuery& query = run(sql, params);
        const QueryRowView row(query, query.record().count());
        try {
            while (query.next())
                onRow(row);
        } catch (...) {
            query.finish();
            throw;
        }
        query.finish();
        return;
    }
    sqlite3_stmt* statement = m_sqliteStatements.value(sql);
    if (!statement) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(handle)), sql.left(80)));
        m_sqliteStatements.insert(sql, statement);
    }
    // Reset after use, so that the statement holds no read snapshot.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> reset(statement, [](sqlite3_stmt* used) {
        sqlite3_clear_bindings(used);
        return sqlite3_reset(used);
    });
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params[i];
        if (value.isNull()) {
            sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, i + 1, value.toDouble());
        } else {
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        }
    }
    const SqliteRowView row(statement);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        onRow(row);
    if (step != SQLITE_DONE)
        throw DbError(QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(handle)), sql.left(80)));
}

std::vector<Row> Db::rows(const QString& sql, const QVariantList& params)
{
    std::vector<Row> found;
    eachRow(sql, params, [&found](const Row& row) { found.push_back(row); });
    return found;
}

std::optional<Row> Db::row(const QString& sql, const QVariantList& params)
{
    auto all = rows(sql, params);
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

qlonglong Db::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery& query = run(sql, params);
    const qlonglong affected = query.numRowsAffected();
    query.finish();
    return affected;
}

void Db::execRaw(const QString& sql)
{
    letGoOfSnapshot();
    QSqlQuery query(m_db);
    if (!query.exec(sql))
        raise(query.lastError(), sql);
    query.finish();
}

void Db::control(const QString& sql)
{
    if (g_config.engine != Engine::Sqlite)
        return execRaw(sql); // PostgreSQL prepares no transaction statements
    exec(sql);
}

bool Db::beginRead()
{
    if (m_writeDepth > 0 || m_reading)
        return false;
    if (m_keeping && snapshotCurrent()) {
        m_keeping = false;
        m_reading = true;
        return true;
    }
    letGoOfSnapshot();
    const quint64 commits = g_commits.load(std::memory_order_acquire); // before the snapshot is taken
    // SQLite: a deferred transaction keeps the WAL snapshot of its first read until it ends.
    control(g_config.engine == Engine::Sqlite ? QStringLiteral("BEGIN")
                                              : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    m_reading = true;
    if (m_letGo) {
        m_snapshotCommits = commits;
        m_snapshotBegan = monotonicMs();
        m_letGo->start();
    }
    return true;
}

void Db::endRead()
{
    if (!m_reading)
        return;
    m_reading = false;
    if (m_letGo && snapshotCurrent()) {
        m_keeping = true;
        return;
    }
    control(QStringLiteral("COMMIT"));
}

bool Db::snapshotCurrent() const
{
    const qint64 now = monotonicMs();
    return g_commits.load(std::memory_order_acquire) == m_snapshotCommits && now - m_snapshotBegan < kSharedSnapshotMs
        && now - g_checkpointBlockedMs.load(std::memory_order_acquire) >= kCheckpointRoomMs;
}

void Db::letGoOfSnapshot()
{
    if (!m_keeping)
        return;
    m_keeping = false;
    control(QStringLiteral("COMMIT"));
}

void Db::shareSnapshots()
{
    if (g_config.engine != Engine::Sqlite || m_letGo)
        return;
    m_letGo = std::make_unique<QTimer>();
    m_letGo->setSingleShot(true);
    m_letGo->setTimerType(Qt::PreciseTimer);
    m_letGo->setInterval(kSharedSnapshotMs);
    QObject::connect(m_letGo.get(), &QTimer::timeout, [this] {
        try {
            letGoOfSnapshot();
        } catch (const DbError&) {
            m_broken = true; // the next use opens the connection again
        }
    });
}

void Db::beginWrite()
{
    endRead();
    letGoOfSnapshot();
    // A write inside a write (a handler run under its request key) is a savepoint of the outer one.
    if (m_writeDepth > 0) {
        control(QStringLiteral("SAVEPOINT nested_%1").arg(m_writeDepth));
        ++m_writeDepth;
        return;
    }
    if (g_config.engine == Engine::Sqlite) {
        // SQLite has one writer at a time: the workers of this process queue here instead of
        // polling in SQLite's busy handler, which sleeps in steps and stretches the tail latency.
        // IMMEDIATE takes the write lock at once, so two writers never deadlock on an upgrade.
        g_sqliteWriter.lock();
        try {
            control(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            g_sqliteWriter.unlock();
            throw;
        }
    } else {
        control(QStringLiteral("BEGIN"));
    }
    m_writeDepth = 1;
}

void Db::endWrite()
{
    m_writeDepth = 0;
    if (g_config.engine == Engine::Sqlite)
        g_sqliteWriter.unlock();
}

void Db::commit()
{
    if (m_writeDepth > 1) {
        control(QStringLiteral("RELEASE SAVEPOINT nested_%1").arg(m_writeDepth - 1));
        --m_writeDepth;
        return;
    }
    control(QStringLiteral("COMMIT")); // on failure the transaction stays open for the caller's rollback
    endWrite();
}

void Db::rollback()
{
    if (m_writeDepth > 1) {
        --m_writeDepth;
        const QString savepoint = QStringLiteral("nested_%1").arg(m_writeDepth);
        control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        control(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return;
    }
    const bool open = m_writeDepth > 0;
    try {
        control(QStringLiteral("ROLLBACK"));
    } catch (...) {
        if (open)
            endWrite();
        throw;
    }
    if (open)
        endWrite();
}

void Db::migrate()
{
    const bool pg = g_config.engine == Engine::Postgres;
    const QString seq
        = pg ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    WriteTx tx;
    if (pg)
        execRaw(QStringLiteral("SELECT pg_advisory_xact_lock(4715030)"));
    // A schema in place is left alone: its DDL would lock tables that running servers write.
    const auto present = row(
        pg ? QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")
           : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'"));
    const auto stored = present && present->value(0).toBool()
        ? row(QStringLiteral("SELECT MAX(version) FROM schema_version"))
        : std::nullopt;
    const int version = stored ? stored->value(0).toInt() : 0; // 0: a new database
    if (version >= kSchemaVersion) {
        tx.commit();
        return;
    }
    if (version < kBaseVersion)
        for (const char* statement : kSchema)
            execRaw(QString::fromLatin1(statement).replace(QLatin1String("{SEQ}"), seq));
    for (const Step& step : kSteps)
        if (step.version > version)
            execRaw(QString::fromLatin1(step.statement));
    if (exec(QStringLiteral("UPDATE schema_version SET version = ?"), {kSchemaVersion}) == 0)
        exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {kSchemaVersion});
    tx.commit();
}

} // namespace kestrova
