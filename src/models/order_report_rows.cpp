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
            QString cell = columns.cell(row, column);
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

// The sheet of `shown` columns with every row of the lists.
ReportSheet everyRow(const ReportColumns& columns, const std::vector<int>& shown)
{
    ReportSheet sheet{titlesOf(shown), {}};
    for (int column : shown)
        sheet.columns.push_back(columns.lists[column]);
    return sheet;
}

// The lines of one party (the totals row never is one) and their sums.
ReportSheet partyRows(const ReportColumns& columns, const std::vector<int>& shown, const QString& party,
                      ColumnSums& sums)
{
    ReportSheet sheet{titlesOf(shown), std::vector<std::vector<QString>>(shown.size())};
    const int lines = columns.rowCount() - 1;
    for (int row = 0; row < lines; ++row) {
        if (columns.cell(row, partyColumn) != party)
            continue;
        for (std::size_t index = 0; index < shown.size(); ++index)
            sheet.columns[index].push_back(columns.cell(row, shown[index]));
        sums.add(columns, row);
    }
    return sheet;
}

// The last row of a filtered table: the totals row's own cells, the Total sum and, with
// `withColumnSums`, the six column sums.
void appendFilterTotals(ReportSheet& sheet, const ReportColumns& columns, const std::vector<int>& shown,
                        const ColumnSums& sums, bool withColumnSums)
{
    const int totalsRow = columns.rowCount() - 1;
    QStringList cells;
    for (int column : shown) {
        if (column == totalColumn)
            cells << QString::number(sums.values[totalColumn]);
        else if (withColumnSums && column >= firstSumColumn && column <= lastSumColumn)
            cells << QString::number(sums.values[column]);
        else
            cells << columns.cell(totalsRow, column);
    }
    sheet.appendRow(cells);
}

// The wide table of every row whose totals row carries the six column sums.
ReportSheet wideWithColumnSums(const ReportColumns& columns)
{
    ReportSheet sheet = everyRow(columns, allColumns());
    ColumnSums sums;
    const int totalsRow = columns.rowCount() - 1;
    for (int row = 0; row < totalsRow; ++row)
        sums.add(columns, row);
    for (int column = firstSumColumn; column <= lastSumColumn; ++column)
        sheet.columns[column][totalsRow] = QString::number(sums.values[column]);
    return sheet;
}

ReportSheet filtered(const ReportColumns& columns, const std::vector<int>& shown, const QString& party,
                     bool withColumnSums)
{
    ColumnSums sums;
    ReportSheet sheet = partyRows(columns, shown, party, sums);
    appendFilterTotals(sheet, columns, shown, sums, withColumnSums);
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
