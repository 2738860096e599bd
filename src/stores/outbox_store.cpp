/*
 * Keeps a shop's orders as rows of an SQLite file and saves what it can from a damaged one. open()
 * checks the file read-only before opening it for writing, and the exception type chosen by
 * failWith decides whether it tries again, sets the file aside or gives up. The methods that read
 * or change orders each run one statement on the connection named m_connection, so they need a
 * successful open() first. entryAt turns rows back into orders for both the live file and a
 * set-aside copy.
 */
#include "stores/outbox_store.h"

#include "common/logging.h"
#include "stores/shop_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>

namespace {

// The file is damaged: it cannot be read as a database, or fails its check.
class DamagedFileError : public PrivateFileError {
public:
    using PrivateFileError::PrivateFileError;
};

// The -wal log can hold committed orders that are not yet in the main file, so it has to move
// along with it.
const QStringList logCompanions{QStringLiteral("-wal"), QStringLiteral("-shm")};

// SQLite's primary result codes that tell a held file and a damaged one.
enum SqliteCode { busyCode = 5, lockedCode = 6, corruptCode = 11, notADatabaseCode = 26 };

// Sorts an SQLite error into the type open() acts on: held files are tried again, damaged ones set
// aside, and anything else, an error without a number included, is passed on to the caller.
[[noreturn]] void failWith(const QString& what, const QSqlError& error)
{
    const std::string text = (what + QStringLiteral(": ") + error.text()).toStdString();
    // For example, 261 is 0x105, and its low byte 5 is busyCode.
    switch (error.nativeErrorCode().toInt() & 0xff) { // an extended code keeps its primary code in the low byte
    case busyCode:
    case lockedCode:
        throw FileInUseError(text);
    case corruptCode:
    case notADatabaseCode:
        throw DamagedFileError(text);
    default:
        throw PrivateFileError(text);
    }
}

// Binds `values` to the question marks by position, so their order must follow the statement's.
QSqlQuery run(const QSqlDatabase& database, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(database);
    if (!query.prepare(statement))
        failWith(QStringLiteral("the waiting orders cannot be read"), query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        failWith(QStringLiteral("the waiting orders cannot be kept"), query.lastError());
    return query;
}

QString keysText(const std::vector<QByteArray>& keys)
{
    models::json list = models::json::array();
    for (const QByteArray& key : keys)
        list.push_back(key.toStdString());
    return QString::fromStdString(list.dump());
}

// The result always holds `key`. The text ["a","b"] with key "c" gives a, b, c; a null or broken
// text gives just `key`.
std::vector<QByteArray> keysFrom(const QVariant& text, const QByteArray& key)
{
    std::vector<QByteArray> keys;
    // The last argument turns exceptions off: broken text gives a discarded value, which is not an
    // array, so the loop is skipped.
    const models::json list = models::json::parse(text.toString().toStdString(), nullptr, false);
    if (list.is_array())
        for (const models::json& each : list)
            if (each.is_string())
                keys.push_back(QByteArray::fromStdString(each.get<std::string>()));
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key); // a row kept before its keys were: the key it is sent under
    return keys;
}

// The order of the current row, read by column name: a set-aside copy may be of an older layout.
OutboxEntry entryAt(const QSqlQuery& query)
{
    const QByteArray key = query.value(QStringLiteral("action_key")).toString().toLatin1();
    const bool hasKeys = query.record().contains(QStringLiteral("own_keys"));
    // Unknown text does not fail here: a kind other than the purchase name becomes a sale, and a
    // state other than "Refused" becomes waiting. A body that does not parse becomes a discarded
    // JSON value instead of an exception, so one bad row does not stop the reading of the others.
    return {
        .seq = query.value(QStringLiteral("seq")).toLongLong(),
        .kind = query.value(QStringLiteral("kind")).toString() == orderTypeName(OrderType::purchase)
            ? OrderType::purchase
            : OrderType::sale,
        .path = query.value(QStringLiteral("path")).toString(),
        .invoiceNumber = query.value(QStringLiteral("invoice_number")).toString(),
        .key = key,
        .ownKeys = keysFrom(hasKeys ? query.value(QStringLiteral("own_keys")) : QVariant(), key),
        .body = models::json::parse(query.value(QStringLiteral("body")).toString().toStdString(), nullptr, false),
        .party = query.value(QStringLiteral("party")).toString(),
        .total = query.value(QStringLiteral("total")).toString(),
        .state = query.value(QStringLiteral("state")).toString() == stateText(OutboxState::refused)
            ? OutboxState::refused
            : OutboxState::waiting,
        .message = query.value(QStringLiteral("message")).toString(),
    };
}

// Selecting every column lets the same statement read a table with or without own_keys; ascending
// seq gives oldest first.
const QString selectAll = QStringLiteral("SELECT * FROM waiting_orders ORDER BY seq");

// Runs `use` on a read-only connection of its own to `path`, removed afterwards. Closing it never
// writes: the file's log stays as it was found. Throws PrivateFileError.
template <typename Use>
void readOnly(const QString& connection, const QString& path, std::chrono::milliseconds busyWait, Use use)
{
    // An exception is held here until the connection has been removed, so the name is free again
    // on failure too.
    std::exception_ptr failed;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        database.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait.count()));
        try {
            if (!database.open())
                failWith(QStringLiteral("the waiting orders cannot be opened"), database.lastError());
            use(database);
        } catch (...) {
            failed = std::current_exception();
        }
        database.close();
    }
    // Qt wants no QSqlDatabase or query of a connection left alive when it is removed, hence the
    // inner block that ends the handle's life first.
    QSqlDatabase::removeDatabase(connection);
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace

// Qt keeps connections in a registry by name, so the random part stops two stores from sharing
// one. No file is touched until open().
OutboxStore::OutboxStore(QString folder, std::chrono::milliseconds busyWait)
    : m_folder(std::move(folder))
    , m_busyWait(busyWait)
    , m_connection(QStringLiteral("outbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

OutboxStore::~OutboxStore()
{
    close();
}

bool OutboxStore::isOpen() const
{
    // Passing false keeps Qt from opening a closed connection merely because it was asked about.
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

void OutboxStore::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    // The handle is a temporary that ends with this statement, so none of this function's handles
    // is left when the name is removed.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool OutboxStore::open(const QString& shopEmail)
{
    close();
    m_recovered = 0;
    preparePrivateFolder(m_folder);
    const QString path = shopFile(m_folder, QStringLiteral("outbox-"), shopEmail, QStringLiteral(".sqlite"));
    // Held files get openTries rounds, and within each a statement may itself wait up to the busy
    // time. Only damage leaves the loop downwards; the other outcomes return or throw.
    for (int attempt = 1;; ++attempt) {
        try {
            // Checking comes first because a connection that can write may fold the log into the
            // main file, changing a damaged file before it is set aside.
            checkFile(path);
            openFile(path);
            return false;
        } catch (const FileInUseError& held) {
            // openFile may have registered the connection before it threw, and the next try needs
            // the name free.
            close();
            qCWarning(lcStore) << "waiting orders file is held by another program, try" << attempt << held.what();
            if (attempt == openTries)
                throw FileInUseError("the file is in use by another program");
        } catch (const DamagedFileError& damage) {
            qCWarning(lcStore) << "waiting orders file is damaged, set aside:" << damage.what();
            close();
            break;
        } catch (const PrivateFileError&) {
            close();
            throw;
        }
    }
    const QString aside = setAside(path, logCompanions);
    if (aside.isEmpty())
        throw PrivateFileError("the damaged file could not be set aside");
    // Orders are read from the copy and added to the new file in their old order, but add() gives
    // them new numbers: seq 3 and 7 become 1 and 2.
    const std::vector<OutboxEntry> readable = readAside(aside);
    openFile(path);
    for (const OutboxEntry& entry : readable)
        add(entry);
    m_recovered = int(readable.size());
    return true;
}

void OutboxStore::openFile(const QString& path)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(path);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyWait.count()));
    if (!database.open())
        failWith(QStringLiteral("the waiting orders cannot be opened"), database.lastError());
    // Access is narrowed to the owner before the table is created, so before a new file holds any
    // order.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    run(database, QStringLiteral("PRAGMA journal_mode=WAL"));
    // In WAL mode this syncs the log at each commit; a lower setting could lose the latest orders
    // in a power cut.
    run(database, QStringLiteral("PRAGMA synchronous=FULL"));
    // AUTOINCREMENT never hands out the seq of a deleted row again, so a late remove() or update()
    // cannot hit a newer order.
    run(database,
        QStringLiteral("CREATE TABLE IF NOT EXISTS waiting_orders (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " kind TEXT NOT NULL, path TEXT NOT NULL, invoice_number TEXT NOT NULL,"
                       " action_key TEXT NOT NULL, body TEXT NOT NULL, party TEXT,"
                       " total TEXT, state TEXT NOT NULL, message TEXT, own_keys TEXT)"));
    // The statement above leaves an existing table alone, so an older one gains the column here.
    // Its rows then hold NULL, which keysFrom turns into a list of just the action key.
    if (!database.record(QStringLiteral("waiting_orders")).contains(QStringLiteral("own_keys")))
        run(database, QStringLiteral("ALTER TABLE waiting_orders ADD COLUMN own_keys TEXT"));
}

void OutboxStore::checkFile(const QString& path) const
{
    // A shop's first open has no file yet; openFile creates it.
    if (!QFileInfo::exists(path))
        return;
    readOnly(m_connection + QStringLiteral("-check"), path, m_busyWait, [](const QSqlDatabase& database) {
        // SQLite answers with a single row "ok" for a sound file, otherwise with rows describing
        // the problems.
        QSqlQuery check = run(database, QStringLiteral("PRAGMA quick_check"));
        if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
            throw DamagedFileError("the waiting orders file failed its check");
    });
}

// Does its best and does not throw PrivateFileError: if the copy stops being readable midway, the
// orders read so far are still returned, since the list lives outside the callback.
std::vector<OutboxEntry> OutboxStore::readAside(const QString& aside) const
{
    std::vector<OutboxEntry> readable;
    try {
        readOnly(m_connection + QStringLiteral("-aside"), aside, m_busyWait, [&](const QSqlDatabase& database) {
            QSqlQuery query = run(database, selectAll);
            while (query.next())
                readable.push_back(entryAt(query));
            // next() is false both at the end and on an error, so only lastError() tells a partial
            // read from a full one.
            if (query.lastError().isValid())
                qCWarning(lcStore) << "set-aside waiting orders read in part:" << query.lastError().text();
        });
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "set-aside waiting orders not read:" << failure.what();
    }
    return readable;
}

// entry.seq is ignored: SQLite assigns the number, which is returned for later calls to remove(),
// markRefused() and update().
qint64 OutboxStore::add(const OutboxEntry& entry)
{
    const QSqlQuery query
        = run(QSqlDatabase::database(m_connection, false),
              QStringLiteral(
                  "INSERT INTO waiting_orders (kind, path, invoice_number, action_key, own_keys, body, party, total,"
                  " state, message) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {orderTypeName(entry.kind), entry.path, entry.invoiceNumber, QString::fromLatin1(entry.key),
               keysText(entry.ownKeys), QString::fromStdString(entry.body.dump()), entry.party, entry.total,
               stateText(entry.state), entry.message});
    return query.lastInsertId().toLongLong();
}

std::vector<OutboxEntry> OutboxStore::entries() const
{
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false), selectAll);
    std::vector<OutboxEntry> kept;
    while (query.next())
        kept.push_back(entryAt(query));
    return kept;
}

// A seq without a row deletes nothing and is no error.
void OutboxStore::remove(qint64 seq)
{
    run(QSqlDatabase::database(m_connection, false), QStringLiteral("DELETE FROM waiting_orders WHERE seq = ?"), {seq});
}

// The row stays for the owner to see, but waitingUnits no longer counts it once the entries are
// read again.
void OutboxStore::markRefused(qint64 seq, const QString& message)
{
    run(QSqlDatabase::database(m_connection, false),
        QStringLiteral("UPDATE waiting_orders SET state = ?, message = ? WHERE seq = ?"),
        {stateText(OutboxState::refused), message, seq});
}

// The seq goes last in the values because it fills the WHERE clause; if no row has it, nothing is
// written.
void OutboxStore::update(const OutboxEntry& entry)
{
    run(QSqlDatabase::database(m_connection, false),
        QStringLiteral(
            "UPDATE waiting_orders SET invoice_number = ?, action_key = ?, own_keys = ?, body = ?, party = ?,"
            " total = ?, state = ?, message = ? WHERE seq = ?"),
        {entry.invoiceNumber, QString::fromLatin1(entry.key), keysText(entry.ownKeys),
         QString::fromStdString(entry.body.dump()), entry.party, entry.total, stateText(entry.state), entry.message,
         entry.seq});
}
