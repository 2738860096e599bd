#pragma once
#include "models/named_sheet.h"
#include "models/report_sheet.h"

#include <QString>
#include <functional>
#include <stdexcept>

// A workbook file that could not be written; the words name the file.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `sheet` into the one worksheet ("Sheet1") of a new XLSX workbook at `path`: row 1 the titles,
// then one row per sheet row, every cell a text (an empty text leaves its cell empty), no styles. Rows go
// to the file as they are written (constant memory), into a temporary file beside `path` that is then
// renamed over it, so an earlier file is replaced whole or kept. `rowsWritten` hears the progress every
// few thousand rows; it runs on the writing thread. Throws WorkbookError.
void writeWorkbook(const ReportSheet& sheet, const QString& path,
                   const std::function<void(int rowsWritten)>& rowsWritten = {});
// The same with one worksheet per sheet, named and in the given order; the progress counts the rows of
// all sheets.
void writeWorkbook(const std::vector<NamedSheet>& sheets, const QString& path,
                   const std::function<void(int rowsWritten)>& rowsWritten = {});
