/*
 * Marks a record as deleted through one UPDATE that carries all its conditions in the WHERE
 * clause, so no separate read is needed and the number of changed rows gives the answer.
 */
#include "soft_delete.h"

namespace kestrova {

namespace {

QLatin1String tableName(KeptTable table)
{
    switch (table) {
    case KeptTable::Products:
        return QLatin1String("products");
    case KeptTable::Parties:
        return QLatin1String("parties");
    case KeptTable::Orders:
        return QLatin1String("orders");
    case KeptTable::Expenses:
        return QLatin1String("expenses");
    }
    Q_UNREACHABLE();
}

} // namespace

bool softDelete(Db& db, KeptTable table, const QString& shopId, const QString& id, qint64 atMs, const char* onlyIf)
{
    QString sql = QStringLiteral("UPDATE %1 SET deleted = 1, v = v + 1, updated_ms = ? WHERE id = ? AND shop_id = ?"
                                 " AND deleted = 0")
                      .arg(tableName(table));
    if (onlyIf)
        sql += QStringLiteral(" AND ") + QLatin1String(onlyIf);
    // An unknown id, another shop's record and one already deleted all change 0 rows, so repeating
    // a delete returns false and leaves v alone.
    return db.exec(sql, {atMs, id, shopId}) == 1;
}

} // namespace kestrova
