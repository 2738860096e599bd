#include "stores/outbox_store.h"

#include "common/logging.h"
#include "common/private_files.h"
#include "stores/shop_files.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Columns of the SELECT in entries(), by offset.
enum Column {
    seqColumn,
    kindColumn,
    pathColumn,
    numberColumn,
    keyColumn,
    bodyColumn,
    partyColumn,
    totalColumn,
    stateColumn,
    messageColumn
};

[[noreturn]] void failWith(const QString& what, const QSqlError& error)
{
    throw PrivateFileError((what + QStringLiteral(": ") + error.text()).toStdString());
}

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

void removeWithCompanions(const QString& path)
{
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

} // namespace

OutboxStore::OutboxStore(QString folder)
    : m_folder(std::move(folder))
    , m_connection(QStringLiteral("outbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

OutboxStore::~OutboxStore()
{
    close();
}

bool OutboxStore::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

void OutboxStore::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool OutboxStore::open(const QString& shopEmail)
{
    close();
    preparePrivateFolder(m_folder);
    const QString path = shopFile(m_folder, QStringLiteral("outbox-"), shopEmail, QStringLiteral(".sqlite"));
    try {
        openFile(path);
        return false;
    } catch (const PrivateFileError& damage) {
        qCWarning(lcStore) << "waiting orders file is damaged, set aside:" << damage.what();
        close();
        setAside(path);
        removeWithCompanions(path);
    }
    openFile(path);
    return true;
}

void OutboxStore::openFile(const QString& path)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(path);
    if (!database.open())
        failWith(QStringLiteral("the waiting orders cannot be opened"), database.lastError());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    run(database, QStringLiteral("PRAGMA journal_mode=WAL"));
    run(database, QStringLiteral("PRAGMA synchronous=FULL"));
    run(database,
        QStringLiteral("CREATE TABLE IF NOT EXISTS waiting_orders (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " kind TEXT NOT NULL, path TEXT NOT NULL, invoice_number TEXT NOT NULL,"
                       " action_key TEXT NOT NULL, body TEXT NOT NULL, party TEXT,"
                       " total TEXT, state TEXT NOT NULL, message TEXT)"));
    QSqlQuery check = run(database, QStringLiteral("PRAGMA quick_check"));
    if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
        throw PrivateFileError("the waiting orders file failed its check");
}

qint64 OutboxStore::add(const OutboxEntry& entry)
{
    const QSqlQuery query = run(
        QSqlDatabase::database(m_connection, false),
        QStringLiteral("INSERT INTO waiting_orders (kind, path, invoice_number, action_key, body, party, total, state,"
                       " message) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {orderTypeName(entry.kind), entry.path, entry.invoiceNumber, QString::fromLatin1(entry.key),
         QString::fromStdString(entry.body.dump()), entry.party, entry.total, stateText(entry.state), entry.message});
    return query.lastInsertId().toLongLong();
}

std::vector<OutboxEntry> OutboxStore::entries() const
{
    QSqlQuery query = run(QSqlDatabase::database(m_connection, false),
                          QStringLiteral("SELECT seq, kind, path, invoice_number, action_key, body, party, total,"
                                         " state, message FROM waiting_orders ORDER BY seq"));
    std::vector<OutboxEntry> kept;
    while (query.next()) {
        kept.push_back({
            .seq = query.value(seqColumn).toLongLong(),
            .kind = query.value(kindColumn).toString() == orderTypeName(OrderType::purchase) ? OrderType::purchase
                                                                                             : OrderType::sale,
            .path = query.value(pathColumn).toString(),
            .invoiceNumber = query.value(numberColumn).toString(),
            .key = query.value(keyColumn).toString().toLatin1(),
            .body = models::json::parse(query.value(bodyColumn).toString().toStdString(), nullptr, false),
            .party = query.value(partyColumn).toString(),
            .total = query.value(totalColumn).toString(),
            .state = query.value(stateColumn).toString() == stateText(OutboxState::refused) ? OutboxState::refused
                                                                                            : OutboxState::waiting,
            .message = query.value(messageColumn).toString(),
        });
    }
    return kept;
}

void OutboxStore::remove(qint64 seq)
{
    run(QSqlDatabase::database(m_connection, false), QStringLiteral("DELETE FROM waiting_orders WHERE seq = ?"), {seq});
}

void OutboxStore::markRefused(qint64 seq, const QString& message)
{
    run(QSqlDatabase::database(m_connection, false),
        QStringLiteral("UPDATE waiting_orders SET state = ?, message = ? WHERE seq = ?"),
        {stateText(OutboxState::refused), message, seq});
}
