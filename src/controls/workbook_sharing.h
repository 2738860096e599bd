#pragma once
#include "models/named_sheet.h"
#include "models/report_sheet.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QObject;

// Writes `sheet` as `fileName` in the documents folder off the window's thread, then offers the file as the
// desktop shares files; a file that cannot be written is one notice. Ends quietly once `owner` is gone.
QCoro::Task<> writeAndShareWorkbook(QObject* owner, ReportSheet sheet, QString fileName,
                                    std::function<void(int rowsWritten)> rowsWritten = {});
// The same for a workbook of several named sheets.
QCoro::Task<> writeAndShareWorkbook(QObject* owner, std::vector<NamedSheet> sheets, QString fileName,
                                    std::function<void(int rowsWritten)> rowsWritten = {});
