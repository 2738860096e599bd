// The workbook export at scale: 100,000 rows of 12 text cells written through the report export
// (writeWorkbook) and, in the same run, through a plain libxlsxwriter loop over the same strings
// already in UTF-8 (constant-memory mode for both). Prints rows per second of each and the ratio.
//   build/bench/report_export_bench [rows]
#include "platform/xlsx_workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Figures repeat every 1,000 rows through `n`, while date, time, party and quantity run on cycles
// of their own. Row 1234 has n = 234 and quantity 2, so it reads "2 x Product 234", 334.00 a unit,
// MRP 352 and total 704.
ReportSheet sheetOf(int rows)
{
    ReportSheet sheet({"Date", "Time", "Party", "M.O.P.", "Product", "Amount/Unit", "GST Rate/Unit", "CGST/Unit",
                       "SGST/Unit", "GST/Unit", "MRP/Unit", "Total"});
    for (int row = 0; row < rows; ++row) {
        const int n = row % 1000;
        // The cells follow the order of the titles above; a column added or moved there has to
        // change here too.
        sheet.appendRow(
            {QStringLiteral("%1 May, 2024").arg(1 + row % 28, 2, 10, QChar('0')),
             QStringLiteral("%1:%2 AM").arg(1 + row % 12, 2, 10, QChar('0')).arg(row % 60, 2, 10, QChar('0')),
             QStringLiteral("Customer %1").arg(row % 50), QStringLiteral("Cash"),
             QStringLiteral("%1 x Product %2").arg(1 + row % 3).arg(n), QStringLiteral("%1.00").arg(100 + n),
             QStringLiteral("18%"), QStringLiteral("9.%1").arg(n % 100, 2, 10, QChar('0')),
             QStringLiteral("9.%1").arg(n % 100, 2, 10, QChar('0')), QStringLiteral("0.00"), QString::number(118 + n),
             QString::number((118 + n) * (1 + row % 3))});
    }
    return sheet;
}

// Copies all titles and cells to UTF-8 before the clock starts, so the time covers the library's
// work alone. reportExport() is handed the QString sheet, and whatever conversion it needs counts
// in its time.
double plainLoop(const ReportSheet& sheet, const QString& path)
{
    std::vector<std::string> titles;
    for (const QString& title : sheet.titles())
        titles.push_back(title.toStdString());
    std::vector<std::vector<std::string>> cells(sheet.rowCount());
    for (int row = 0; row < sheet.rowCount(); ++row)
        for (int column = 0; column < sheet.columnCount(); ++column)
            cells[row].push_back(sheet.cell(row, column).toStdString());

    QElapsedTimer clock;
    clock.start();
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory and writes it out when a later
    // one begins. Rows therefore have to be written in ascending order, titles first, and cannot
    // be returned to.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.toLocal8Bit().constData(), &options);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    for (std::size_t column = 0; column < titles.size(); ++column)
        worksheet_write_string(worksheet, 0, column, titles[column].c_str(), nullptr);
    // Sheet row 0 holds the titles, so data row 0 goes to row 1.
    for (std::size_t row = 0; row < cells.size(); ++row)
        for (std::size_t column = 0; column < cells[row].size(); ++column)
            worksheet_write_string(worksheet, row + 1, column, cells[row][column].c_str(), nullptr);
    // Closing assembles the file and frees the workbook, so it belongs inside the measured time.
    workbook_close(workbook);
    return clock.nsecsElapsed() / 1e9;
}

double reportExport(const ReportSheet& sheet, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    writeWorkbook(sheet, path);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const ReportSheet sheet = sheetOf(rows);
    QTemporaryDir folder;
    // Alternate the two, three rounds each, and keep each one's best.
    double plain = 1e9;
    // Starts far above a real time, so the first round's result replaces it.
    double ours = 1e9;
    for (int round = 0; round < 3; ++round) {
        plain = std::min(plain, plainLoop(sheet, folder.filePath(QStringLiteral("plain.xlsx"))));
        ours = std::min(ours, reportExport(sheet, folder.filePath(QStringLiteral("Sale.xlsx"))));
    }
    std::printf("rows x columns:          %d x %d\n", rows, sheet.columnCount());
    std::printf("plain libxlsxwriter loop: %.0f rows/s (%.2f s)\n", rows / plain, plain);
    std::printf("report export:            %.0f rows/s (%.2f s)\n", rows / ours, ours);
    // Both wrote the same rows, so the ratio of speeds is the inverse ratio of times: 2.0 s plain
    // against 2.5 s for the export prints 80 %.
    std::printf("export / plain:           %.0f %% (aim: at least 80 %%)\n", 100.0 * plain / ours);
    return 0;
}
