/*
 * Writes report sheets to a workbook file through a background task and hands the finished file to
 * the sharing service. The single-sheet form wraps its sheet in a list and defers to the other, so
 * errors and sharing are handled in one place.
 */
#include "controls/workbook_sharing.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "common/logging.h"
#include "platform/file_share.h"
#include "platform/workbook_export.h"
#include "platform/xlsx_workbook.h"

QCoro::Task<> writeAndShareWorkbook(QObject* owner, ReportSheet sheet, QString fileName,
                                    std::function<void(int rowsWritten)> rowsWritten)
{
    // A lone sheet gets the fixed name "Sheet1".
    std::vector<NamedSheet> sheets{{QStringLiteral("Sheet1"), std::move(sheet)}};
    QCoro::Task<> sharing
        = writeAndShareWorkbook(owner, std::move(sheets), std::move(fileName), std::move(rowsWritten));
    co_await std::move(sharing);
}

QCoro::Task<> writeAndShareWorkbook(QObject* owner, std::vector<NamedSheet> sheets, QString fileName,
                                    std::function<void(int rowsWritten)> rowsWritten)
{
    QCoro::Task<QString> background
        = writeWorkbookInBackground(std::move(sheets), documentsFilePath(fileName), std::move(rowsWritten));
    QCoro::Task<QString> writing = tasks::whileAlive(owner, std::move(background));
    QString path;
    try {
        path = co_await std::move(writing);
    } catch (const WorkbookError& failure) {
        // Only WorkbookError becomes a notice; another exception would pass on to whoever awaits
        // this task.
        qCWarning(lcUi) << "workbook not written:" << failure.what();
        locator.get<GlobalServices>().errorSnackBar(QString::fromStdString(failure.what()));
        co_return;
    }
    // Uses the path the writer returned, and runs only after the write has succeeded.
    locator.get<FileShare>().shareFile(path, workbookMimeType);
}
