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
    QCoro::Task<QString> writing = tasks::whileAlive(
        owner, writeWorkbookInBackground(std::move(sheet), documentsFilePath(fileName), std::move(rowsWritten)));
    QString path;
    try {
        path = co_await std::move(writing);
    } catch (const WorkbookError& failure) {
        qCWarning(lcUi) << "workbook not written:" << failure.what();
        locator.get<GlobalServices>().errorSnackBar(QString::fromStdString(failure.what()));
        co_return;
    }
    locator.get<FileShare>().shareFile(path, workbookMimeType);
}
