/*
 * Turns expenses into report rows, with showExpenseRow adding a totals row to what
 * expenseExportRows built.
 */
#include "models/expense_report_rows.h"

#include "conventions/date_text.h"

ReportSheet expenseExportRows(const std::vector<Expense>& expenses)
{
    // Both formats are built once, outside the loop, and serve every row.
    const conventions::ShopClockFormat date(QStringLiteral("dd MMM, yyyy"));
    const conventions::ShopClockFormat time(QStringLiteral("hh:mm a"));
    const QString null = QStringLiteral("null");
    ReportSheet sheet({"Date", "Time", "Header", "Description", "M.O.P", "Amount"});
    for (const Expense& expense : expenses) {
        const QString amount = expense.amount ? QString::number(*expense.amount) : null;
        sheet.appendRow({date.format(expense.createdAt), time.format(expense.createdAt), expense.header.value_or(null),
                         expense.description.value_or(null), expense.modeOfPayment.value_or(null), amount});
    }
    return sheet;
}

ReportSheet showExpenseRow(const std::vector<Expense>& expenses)
{
    ReportSheet sheet = expenseExportRows(expenses);
    // An expense without an amount shows "null" in its row but counts as 0 here: amounts of 100,
    // none and 50 add up to 150.
    qint64 sum = 0;
    for (const Expense& expense : expenses)
        sum += expense.amount.value_or(0);
    sheet.appendRow({{}, {}, {}, {}, {}, QString::number(sum)});
    return sheet;
}
