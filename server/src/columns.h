#pragma once
// Rows read by column name. Each reader keeps its columns as an enum and, right beside it, the
// list of their SQL names in the same order; the SELECT text is made from that list, so a column
// added or moved cannot shift what the reader takes.
#include "db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

namespace kestrova {

// "a.x, a.y, ..." for the SELECT of a reader's columns under the table alias `alias`.
template <std::size_t N>
QString selectList(const char* alias, const std::array<const char*, N>& names)
{
    QStringList columns;
    for (const char* name : names)
        columns << QLatin1String(alias) + u'.' + QLatin1String(name);
    return columns.join(QStringLiteral(", "));
}

// The columns of one row from `offset` on (a reader's columns may follow another's in a join).
template <typename Column>
class RowColumns {
public:
    explicit RowColumns(const Row& row, int offset = 0) : m_row(row), m_offset(offset) {}
    const QVariant& operator[](Column column) const { return m_row[m_offset + int(column)]; }

private:
    const Row& m_row;
    int m_offset;
};

} // namespace kestrova
