/*
 * Presents two stores as one run of rows: first those read through from the shared source table,
 * then those appended to the sheet itself. The factories only record which source columns and rows
 * to show, and text translates a position on each read. Callers must pass rows and columns within
 * range.
 */
#include "models/report_sheet.h"

// m_own is sized from m_titles, which is declared before it and so already filled; the parameter
// has been moved from by then.
ReportSheet::ReportSheet(QStringList titles) : m_titles(std::move(titles)), m_own(m_titles.size())
{}

ReportSheet ReportSheet::firstRowsOf(QStringList titles, std::shared_ptr<const TextTable> source,
                                     std::vector<int> sourceColumns, int rows)
{
    ReportSheet sheet(std::move(titles));
    sheet.m_source = std::move(source);
    sheet.m_sourceColumns = std::move(sourceColumns);
    sheet.m_sourceRowCount = rows;
    return sheet;
}

ReportSheet ReportSheet::chosenRowsOf(QStringList titles, std::shared_ptr<const TextTable> source,
                                      std::vector<int> sourceColumns, std::vector<int> rows)
{
    ReportSheet sheet
        = firstRowsOf(std::move(titles), std::move(source), std::move(sourceColumns), static_cast<int>(rows.size()));
    sheet.m_chosenRows = std::move(rows);
    sheet.m_rowsChosen = true;
    return sheet;
}

QStringView ReportSheet::text(int row, int column) const
{
    const auto index = static_cast<std::size_t>(column);
    // With 3 source rows, row 4 is appended row 1. With chosen rows 7 and 2, row 0 reads source
    // row 7.
    if (row >= m_sourceRowCount)
        return m_own[index].at(row - m_sourceRowCount);
    const int sourceRow = m_rowsChosen ? m_chosenRows[static_cast<std::size_t>(row)] : row;
    return (*m_source)[static_cast<std::size_t>(m_sourceColumns[index])].at(sourceRow);
}

void ReportSheet::appendRow(const QStringList& cells)
{
    // Going by titles gives every column one text per row, which keeps them aligned; cells beyond
    // the last title are dropped.
    for (qsizetype column = 0; column < m_titles.size(); ++column)
        m_own[static_cast<std::size_t>(column)].append(column < cells.size() ? QStringView(cells[column])
                                                                             : QStringView());
    ++m_ownRows;
}
