#pragma once
#include "models/order_report_columns.h"
#include "models/report_sheet.h"

#include <QString>

// The sale and purchase reports as tables, from their column lists.

// Every row of the lists, blank and totals rows included: the seven quarterly columns when the tax
// filing mode is "quarterly", else all twelve. What the export writes for both reports.
ReportSheet orderExportRows(const ReportColumns& columns);

// The rows shown of a sale report: all of them, or with `partyFilter` set only the lines of that party
// followed by a row with the Total sum of the shown lines. The wide layout's totals row carries the
// column sums; the quarterly layout shows seven columns and sums only Total.
ReportSheet showSaleRow(const ReportColumns& columns, const QString& partyFilter);

// The rows shown of a purchase report: always the wide layout, as the sale report's, except that the
// row added for a filter carries the six column sums of the shown lines too.
ReportSheet showPurchaseRow(const ReportColumns& columns, const QString& partyFilter);
