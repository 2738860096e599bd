/*
 * Keeps each shop's open tables in a JSON file of its own, beside a small file that names the last
 * shop. Loading and saving first prepare the private folder. A shop without a file loads as empty
 * tables, and a file that cannot be parsed is moved aside, so the next save starts a new one.
 */
#include "stores/till_store.h"

#include "common/logging.h"
#include "common/private_files.h"
#include "stores/shop_files.h"

#include <QFile>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

TillStore::TillStore(QString folder) : m_folder(std::move(folder))
{}

QString TillStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/till");
}

QString TillStore::fileOf(const QString& shopEmail) const
{
    return shopFile(m_folder, QStringLiteral("open-tables-"), shopEmail, QStringLiteral(".json"));
}

TillStore::Loaded TillStore::load(const QString& shopEmail) const
{
    preparePrivateFolder(m_folder);
    Loaded loaded;
    QFile file(fileOf(shopEmail));
    if (!file.exists())
        return loaded;
    if (!file.open(QIODevice::ReadOnly))
        throw PrivateFileError("cannot read the open tables: " + file.errorString().toStdString());
    try {
        loaded.tables = openTablesFromJson(models::json::parse(file.readAll().toStdString()));
    } catch (const std::exception& damage) {
        qCWarning(lcStore) << "open tables file is damaged, set aside:" << damage.what();
        // Closed before it is moved, because some platforms refuse to rename a file that is still
        // open.
        file.close();
        setAside(file.fileName());
        // Starts again from empty tables with the flag set, which lets the caller tell a damaged
        // file from a shop that has none.
        loaded = Loaded{{}, true};
    }
    return loaded;
}

void TillStore::save(const QString& shopEmail, const OpenTables& tables) const
{
    preparePrivateFolder(m_folder);
    const models::json record = openTablesToJson(tables.sales, tables.purchases, tables.kitchen);
    writePrivateFile(fileOf(shopEmail), QByteArray::fromStdString(record.dump()));
}

QString TillStore::lastShop() const
{
    QFile file(m_folder + QStringLiteral("/last-shop"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void TillStore::setLastShop(const QString& shopEmail) const
{
    preparePrivateFolder(m_folder);
    writePrivateFile(m_folder + QStringLiteral("/last-shop"), shopEmail.toUtf8());
}
