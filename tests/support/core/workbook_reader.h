#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// A workbook as another program reads it (python3 with openpyxl): the sheet names and, of every sheet,
// every row with its cells up to its last filled one; an empty cell reads as "" and a cell that is not
// text is counted.
struct WorkbookContents {
    QStringList sheetNames;
    std::vector<QStringList> rows; // of the first sheet
    std::vector<std::vector<QStringList>> sheetRows; // of each sheet, in the order of sheetNames
    int cellsNotText = 0;
};

// Throws std::runtime_error when the reader fails (no such file, not a workbook).
WorkbookContents readWorkbook(const QString& path);
