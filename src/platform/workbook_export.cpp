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
    // The worker returns its failure as text: an exception does not cross the future here.
    QFuture<QString> written = QtConcurrent::run([sheet = std::move(sheet), path, rowsWritten]() -> QString {
        try {
            writeWorkbook(sheet, path, rowsWritten);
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
