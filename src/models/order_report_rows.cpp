#include "models/order_report_rows.h"

#include "models/report_numbers.h"

#include <numeric>

namespace {

constexpr int firstSumColumn = amountPerUnitColumn;
constexpr int lastSumColumn = mrpPerUnitColumn;

// The whole parts of the shown rows' cells, per column; a cell that is no number adds nothing.
struct ColumnSums {
    std::array<qint64, reportColumnCount> values{};

    void add(const ReportColumns& columns, int row)
    {
        for (int column = firstSumColumn; column <= totalColumn; ++column) {
            QStringView cell = columns.text(row, column);
            if (column == gstRatePerUnitColumn && cell.endsWith(QLatin1Char('%')))
                cell.chop(1);
            values[column] += report_numbers::wholePart(cell).value_or(0);
        }
    }
};

std::vector<int> allColumns()
{
    std::vector<int> all(reportColumnCount);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

QStringList titlesOf(const std::vector<int>& shown)
{
    QStringList titles;
    for (int column : shown)
        titles << wideColumnTitles()[column];
    return titles;
}

// The cells of the totals row under `shown`, with `sums` in place of the lists' own where given.
QStringList lastRowCells(const ReportColumns& columns, const std::vector<int>& shown,
                         const std::array<std::optional<qint64>, reportColumnCount>& sums)
{
    const int totalsRow = columns.rowCount() - 1;
    QStringList cells;
    for (int column : shown)
        cells << (sums[column] ? QString::number(*sums[column]) : columns.cell(totalsRow, column));
    return cells;
}

// Every row of the lists under `shown`, sharing the lists.
ReportSheet everyRow(const ReportColumns& columns, const std::vector<int>& shown)
{
    return ReportSheet::firstRowsOf(titlesOf(shown), columns.lists(), shown, columns.rowCount());
}

// The wide table of every row whose totals row carries the six column sums.
ReportSheet wideWithColumnSums(const ReportColumns& columns)
{
    const int totalsRow = columns.rowCount() - 1;
    ColumnSums sums;
    for (int row = 0; row < totalsRow; ++row)
        sums.add(columns, row);
    std::array<std::optional<qint64>, reportColumnCount> shownSums;
    for (int column = firstSumColumn; column <= lastSumColumn; ++column)
        shownSums[column] = sums.values[column];
    const std::vector<int> shown = allColumns();
    ReportSheet sheet = ReportSheet::firstRowsOf(titlesOf(shown), columns.lists(), shown, totalsRow);
    sheet.appendRow(lastRowCells(columns, shown, shownSums));
    return sheet;
}

// The lines of one party (the totals row never is one), then a last row: the totals row's own cells, the
// Total sum of those lines and, with `withColumnSums`, their six column sums.
ReportSheet filtered(const ReportColumns& columns, const std::vector<int>& shown, const QString& party,
                     bool withColumnSums)
{
    ColumnSums sums;
    std::vector<int> rows;
    const int lines = columns.rowCount() - 1;
    for (int row = 0; row < lines; ++row) {
        if (columns.text(row, partyColumn) != party)
            continue;
        rows.push_back(row);
        sums.add(columns, row);
    }
    std::array<std::optional<qint64>, reportColumnCount> shownSums;
    shownSums[totalColumn] = sums.values[totalColumn];
    if (withColumnSums)
        for (int column = firstSumColumn; column <= lastSumColumn; ++column)
            shownSums[column] = sums.values[column];
    ReportSheet sheet = ReportSheet::chosenRowsOf(titlesOf(shown), columns.lists(), shown, std::move(rows));
    sheet.appendRow(lastRowCells(columns, shown, shownSums));
    return sheet;
}

} // namespace

ReportSheet orderExportRows(const ReportColumns& columns)
{
    return everyRow(columns, columns.isQuarterly() ? quarterlyColumns() : allColumns());
}

ReportSheet showSaleRow(const ReportColumns& columns, const QString& partyFilter)
{
    if (columns.isQuarterly())
        return partyFilter.isEmpty() ? everyRow(columns, quarterlyColumns())
                                     : filtered(columns, quarterlyColumns(), partyFilter, false);
    return partyFilter.isEmpty() ? wideWithColumnSums(columns) : filtered(columns, allColumns(), partyFilter, false);
}

ReportSheet showPurchaseRow(const ReportColumns& columns, const QString& partyFilter)
{
    return partyFilter.isEmpty() ? wideWithColumnSums(columns) : filtered(columns, allColumns(), partyFilter, true);
}
