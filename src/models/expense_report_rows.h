#pragma once
#include "models/expense.h"
#include "models/report_sheet.h"

#include <vector>

// "Date", "Time", "Header", "Description", "M.O.P", "Amount": one row per expense, in order; a
// missing text shows "null". The rows of the export.
ReportSheet expenseExportRows(const std::vector<Expense>& expenses);
// The export rows and a totals row: five empty cells and the sum of the amounts.
ReportSheet showExpenseRow(const std::vector<Expense>& expenses);
