/*
 * Serves a stored sheet to Qt's item views, which read its counts, cells and titles through the
 * overrides here.
 */
#include "controls/report_table_model.h"

void ReportTableModel::setSheet(ReportSheet sheet)
{
    // The sheet changes between the two reset calls, so views drop their old indexes and ask for
    // the new counts and headings.
    beginResetModel();
    m_sheet = std::move(sheet);
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_sheet.rowCount();
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_sheet.columnCount();
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return m_sheet.cell(index.row(), index.column());
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_sheet.columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_sheet.titles()[section];
    return {};
}

#include "moc_report_table_model.cpp"
