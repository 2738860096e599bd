#pragma once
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
