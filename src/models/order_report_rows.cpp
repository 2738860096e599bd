#include "models/order_report_rows.h"

#include "models/report_numbers.h"

#include <numeric>

namespace {

constexpr int firstSumColumn = amountPerUnitColumn;
constexpr int lastSumColumn = mrpPerUnitColumn;

// The sums of the shown rows' cells, per column: the amounts of MRP/Unit and Total exact to the paisa,
// the whole parts of the other figures; a cell that is no number adds nothing.
struct ColumnSums {
    std::array<qint64, reportColumnCount> wholeParts{};
    Money prices;
    Money totals;

    void add(const ReportColumns& columns, int row)
    {
        for (int column = firstSumColumn; column < mrpPerUnitColumn; ++column) {
            QStringView cell = columns.text(row, column);
            if (column == gstRatePerUnitColumn && cell.endsWith(QLatin1Char('%')))
                cell.chop(1);
            wholeParts[column] += report_numbers::wholePart(cell).value_or(0);
        }
        prices += report_numbers::amount(columns.text(row, mrpPerUnitColumn)).value_or(Money());
        totals += report_numbers::amount(columns.text(row, totalColumn)).value_or(Money());
    }

    QString text(int column) const
    {
        if (column == mrpPerUnitColumn)
            return prices.text();
        return column == totalColumn ? totals.text() : QString::number(wholeParts[column]);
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

// The cells of the totals row under `shown`, with the texts of `sums` in place of the lists' own in the
// columns `summed`.
QStringList lastRowCells(const ReportColumns& columns, const std::vector<int>& shown, const ColumnSums& sums,
                         const std::array<bool, reportColumnCount>& summed)
{
    const int totalsRow = columns.rowCount() - 1;
    QStringList cells;
    for (int column : shown)
        cells << (summed[column] ? sums.text(column) : columns.cell(totalsRow, column));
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
    std::array<bool, reportColumnCount> summed{};
    for (int column = firstSumColumn; column <= lastSumColumn; ++column)
        summed[column] = true;
    const std::vector<int> shown = allColumns();
    ReportSheet sheet = ReportSheet::firstRowsOf(titlesOf(shown), columns.lists(), shown, totalsRow);
    sheet.appendRow(lastRowCells(columns, shown, sums, summed));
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
    std::array<bool, reportColumnCount> summed{};
    summed[totalColumn] = true;
    if (withColumnSums)
        for (int column = firstSumColumn; column <= lastSumColumn; ++column)
            summed[column] = true;
    ReportSheet sheet = ReportSheet::chosenRowsOf(titlesOf(shown), columns.lists(), shown, std::move(rows));
    sheet.appendRow(lastRowCells(columns, shown, sums, summed));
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
