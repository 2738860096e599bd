/*
 * Runs the workbook writer on a thread-pool worker and brings its result back to the awaiting
 * coroutine. The overload for one sheet wraps it in a list and delegates to the overload for
 * several, which moves the sheets into the worker and turns a returned failure text back into a
 * WorkbookError on the awaiting side.
 */
#include "platform/workbook_export.h"

#include "platform/xlsx_workbook.h"

#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

QString documentsFilePath(const QString& fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

QCoro::Task<QString> writeWorkbookInBackground(ReportSheet sheet, QString path, std::function<void(int)> rowsWritten)
{
    std::vector<NamedSheet> sheets{{QStringLiteral("Sheet1"), std::move(sheet)}};
    QCoro::Task<QString> writing
        = writeWorkbookInBackground(std::move(sheets), std::move(path), std::move(rowsWritten));
    co_return co_await std::move(writing);
}

QCoro::Task<QString> writeWorkbookInBackground(std::vector<NamedSheet> sheets, QString path,
                                               std::function<void(int)> rowsWritten)
{
    // The worker returns its failure as text: an exception does not cross the future here.
    QFuture<QString> written = QtConcurrent::run([sheets = std::move(sheets), path, rowsWritten]() -> QString {
        try {
            writeWorkbook(sheets, path, rowsWritten);
            // Empty text stands for success; the check after the await relies on that.
            return {};
        } catch (const std::exception& failure) {
            return QString::fromStdString(failure.what());
        }
    });
    const QString failure = co_await written;
    if (!failure.isEmpty())
        throw WorkbookError(failure.toStdString());
    co_return path;
}
