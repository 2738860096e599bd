#pragma once
#include "models/named_sheet.h"
#include "models/report_sheet.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

// The MIME type the share facility gets with a workbook.
inline const QString workbookMimeType
    = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// `fileName` in the user's documents folder (made when missing).
QString documentsFilePath(const QString& fileName);

// writeWorkbook on a worker thread; the caller's thread stays free. Completes with `path` once the file
// is in place; throws WorkbookError. `rowsWritten` runs on the worker thread.
QCoro::Task<QString> writeWorkbookInBackground(ReportSheet sheet, QString path,
                                               std::function<void(int rowsWritten)> rowsWritten = {});
// The same for a workbook of several named sheets.
QCoro::Task<QString> writeWorkbookInBackground(std::vector<NamedSheet> sheets, QString path,
                                               std::function<void(int rowsWritten)> rowsWritten = {});
