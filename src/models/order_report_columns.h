#pragma once
#include "models/order.h"
#include "models/order_type.h"

#include <QStringList>
#include <array>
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
// together is row i. The last row is the totals row.
struct ReportColumns {
    std::array<std::vector<QString>, reportColumnCount> lists;
    // The "taxFile" of the user of the last order line read ("notdone" without one); empty before any.
    QString taxFileMode;

    bool isQuarterly() const { return taxFileMode == QLatin1String("quarterly"); }
    int rowCount() const { return static_cast<int>(lists[0].size()); }
    const QString& cell(int row, int column) const { return lists[column][row]; }
};

// The column lists of `orders` (in the web service's order, each line in order): a blank row before
// every line whose order time ("hh:mm a") differs from the line's before, the line's twelve cells, then
// the totals row ("Total" under MRP/Unit, `total` under Total). Dates and times read the timestamp's own
// clock, without conversion; an order without a readable timestamp has empty date and time cells.
ReportColumns itemSPRows(const std::vector<Order>& orders, OrderType kind);

// The sum of a Total list: an empty entry adds 0, any other its value truncated toward zero.
qint64 total(const std::vector<QString>& totals);
