// The configured database, each thread's connection to it, and the statements run on it.
#include "db.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <sqlite3.h>

namespace kestrova {

namespace {

// The target every connection opens. It is read without a lock, so configure must set it before
// other threads start to use Db. The host, user, password, database, options and port matter to
// PostgreSQL alone.
struct Config {
    Engine engine = Engine::Sqlite;
    QString path; // SQLite
    QString host, user, password, database, options;
    int port = 5432;
};
Config g_config;
// Qt keeps connections in a registry shared by the whole process, so each needs a name of its own.
// Only uniqueness counts here, hence the relaxed increment.
QAtomicInt g_counter;

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    // The driver hands out a variant that holds the sqlite3 pointer, so constData points at that
    // pointer and is dereferenced once more. The type name is compared first, because the cast
    // would misread another driver's handle; such a handle gives nullptr.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// QThreadStorage deletes the Holder when its thread ends. The extra level lets closeCurrent and
// current drop or replace the connection while the thread's slot stays in place.
struct Holder {
    Db* db = nullptr;
    ~Holder() { delete db; } // a pool thread's connection ends with its thread
};
QThreadStorage<Holder*> g_holder;

} // namespace

void Db::configure(const QString& spec)
{
    // Filled in full before it is copied to g_config, so a spec that throws halfway leaves the
    // earlier configuration as it was.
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
            // An option outside the list stops the configuration instead of being dropped
            // silently, so a misspelt sslmode cannot pass unnoticed.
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
        // Made absolute now, so that a later change of the working directory does not send new
        // connections to another file.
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
    // A connection that raise marked as broken is replaced here, but not while a write transaction
    // is open: the WriteTx still refers to this object and has to end on it. References taken from
    // an earlier call are dead after the replacement.
    if (h->db->m_broken && h->db->m_writeDepth == 0) {
        // Snapshot sharing is set per connection, so it is noted before the delete and switched on
        // again for the new one.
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
        // The Holder stays with a null pointer, so the next call of current on this thread opens a
        // new connection.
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
    // The order matters. SQLite does not fully close a connection that still has statements, so
    // both kinds go first; then m_db gives up its own reference, because removeDatabase expects
    // that nothing uses the name any more.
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
        // SQLite keeps this setting per connection, so it is repeated for every one opened.
        execRaw(QStringLiteral("PRAGMA foreign_keys=ON"));
        execRaw(QStringLiteral("PRAGMA busy_timeout=15000"));
        // Reads through the operating system's shared file cache instead of a copy per connection.
        execRaw(QStringLiteral("PRAGMA mmap_size=1073741824"));
        if (sqlite3* handle = sqliteHandle(m_db))
            hookCommits(handle);
    } else {
        // Keeps notices out, such as those PostgreSQL sends when CREATE TABLE IF NOT EXISTS finds
        // the table there.
        execRaw(QStringLiteral("SET client_min_messages TO WARNING"));
    }
}

void Db::raise(const QSqlError& e, const QString& sql)
{
    const QString code = e.nativeErrorCode();
    // PostgreSQL reports a duplicate as 23505. SQLite's extended codes carry the general
    // constraint code 19 in their low byte: 2067 is 8 * 256 + 19 (UNIQUE) and 1555 is 6 * 256 + 19
    // (primary key). A bare 19 covers other constraints too, so there the message text decides.
    const bool unique = code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555")
        || (code == QLatin1String("19") && e.databaseText().contains(QLatin1String("UNIQUE")));
    // Only marks the connection; current replaces it on a later call, once no write transaction is
    // open.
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
    // A statement that fails to prepare never reaches the cache, so the next call tries it afresh.
    if (!query.prepare(sql))
        raise(query.lastError(), sql);
    return *m_cache.insert(sql, query);
}

QSqlQuery& Db::run(const QString& sql, const QVariantList& params)
{
    // A snapshot kept from the last read transaction could show this statement older data, so it
    // is ended first.
    letGoOfSnapshot();
    QSqlQuery& query = prepared(sql);
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params[i]);
    if (!query.exec()) {
        // The error is copied before finish, and finish comes before raise because raise throws
        // and the cached query must not stay active.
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
        // onRow may throw, and the cached query outlives this call, so it is finished on this path
        // too.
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
        // Each column has its own buffer, so the views of two columns can be held together; asking
        // for the same column again replaces its text.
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
    // To be asked before text on the same column: SQLite leaves the type undefined once a value
    // has been converted.
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    std::string_view text(int column) const override
    {
        // The text is fetched before its length, since this call may convert the value to UTF-8
        // and sqlite3_column_bytes then counts the converted bytes.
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
    // Without a SQLite handle the rows go through Qt's query instead, behind the same RowView
    // interface.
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
    // One statement is kept per SQL text, so onRow must not call eachRowView with the same text:
    // that would rebind and reset the statement being stepped.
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
        // SQLite numbers parameters from 1, hence i + 1. An empty variant is caught first, as the
        // integer branch would bind it as 0.
        if (value.isNull()) {
            sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray utf8 = value.toString().toUtf8();
            // utf8 is gone at the end of this branch, before the statement runs, so
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, i + 1, value.toDouble());
        } else {
            // Everything else is bound as an integer: true becomes 1, and a value that does not
            // convert becomes 0.
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        }
    }
    const SqliteRowView row(statement);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        onRow(row);
    // The loop also ends on an error, possibly after onRow has been given some rows, so callers
    // must not take those for the full result.
    if (step != SQLITE_DONE)
        throw DbError(QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(handle)), sql.left(80)));
}

std::vector<Row> Db::rows(const QString& sql, const QVariantList& params)
{
    std::vector<Row> found;
    // The copy is needed because eachRow refills the same Row for the next record.
    eachRow(sql, params, [&found](const Row& row) { found.push_back(row); });
    return found;
}

std::optional<Row> Db::row(const QString& sql, const QVariantList& params)
{
    // Reads every matching row and keeps the first, so a query that can match many should limit
    // itself.
    auto all = rows(sql, params);
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

qlonglong Db::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery& query = run(sql, params);
    // Read while the query is still active. migrate relies on the count: 0 from its UPDATE means
    // there is no version row yet, and it inserts one.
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

} // namespace kestrova
