#pragma once
#include "models/report_sheet.h"

#include <QStringList>
#include <vector>

// A report sheet row by row, for comparing with the rows a test expects.
inline std::vector<QStringList> rowsOf(const ReportSheet& sheet)
{
    std::vector<QStringList> rows;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < sheet.columnCount(); ++column)
            cells << sheet.cell(row, column);
        rows.push_back(cells);
    }
    return rows;
}
