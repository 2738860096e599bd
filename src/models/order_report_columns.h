#pragma once
#include "models/order.h"
#include "models/order_type.h"
#include "models/text_column.h"

#include <QStringList>
#include <memory>
#include <vector>

// The columns of a sale or purchase report, in the order of the wide layout's titles.
enum ReportColumn {
    dateColumn,
    timeColumn,
    partyColumn,
    modeOfPaymentColumn,
    productColumn,
    amountPerUnitColumn,
    gstRatePerUnitColumn,
    cgstPerUnitColumn,
    sgstPerUnitColumn,
    gstPerUnitColumn,
    mrpPerUnitColumn,
    totalColumn,
    reportColumnCount
};

// "Date", "Time", "Party", "M.O.P.", "Product", "Amount/Unit", "GST Rate/Unit", "CGST/Unit", "SGST/Unit",
// "GST/Unit", "MRP/Unit", "Total".
const QStringList& wideColumnTitles();
// The columns of the quarterly layout: Date, Time, Party, M.O.P., Product, MRP/Unit, Total.
const std::vector<int>& quarterlyColumns();

// The twelve column lists of a sale or purchase report, all of the same length: entry i of every list
// together is row i. The last row is the totals row. The lists are filled once and never change, so a
// copy shares them with the original; the tax filing mode belongs to each copy.
struct ReportColumns {
    // Twelve empty lists.
    ReportColumns();
    explicit ReportColumns(TextTable lists, QString taxFileMode);

    // The "taxFile" of the user of the last order line read ("notdone" without one); empty before any.
    QString taxFileMode;

    bool isQuarterly() const { return taxFileMode == QLatin1String("quarterly"); }
    int rowCount() const { return m_lists->front().size(); }
    QStringView text(int row, int column) const { return (*m_lists)[static_cast<std::size_t>(column)].at(row); }
    QString cell(int row, int column) const { return text(row, column).toString(); }
    const TextColumn& list(int column) const { return (*m_lists)[static_cast<std::size_t>(column)]; }
    // The lists, for sheets that show them without copying.
    const std::shared_ptr<const TextTable>& lists() const { return m_lists; }

private:
    std::shared_ptr<const TextTable> m_lists;
};

// The column lists of `orders` (in the web service's order, each line in order): a blank row before
// every line whose order time ("hh:mm a") differs from the line's before, the line's twelve cells, then
// the totals row ("Total" under MRP/Unit, `total` under Total). Dates and times read the timestamp's own
// clock, without conversion; an order without a readable timestamp has empty date and time cells.
ReportColumns itemSPRows(const std::vector<Order>& orders, OrderType kind);

// The sum of a Total list, exact to the paisa: an entry that is no number (empty, "null") adds nothing.
Money total(const TextColumn& totals);
