#include "controls/product_export_flow.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "common/logging.h"
#include "models/product_import.h"
#include "platform/file_share.h"
#include "platform/workbook_export.h"
#include "platform/xlsx_workbook.h"
#include "services/product_service.h"

QCoro::Task<> runProductExport(QWidget* owner)
{
    const ProductList products = co_await tasks::whileAlive(owner, ProductService().getAllProducts());
    ReportSheet sheet(product_columns::titles);
    for (const ProductRef& product : products)
        if (product)
            sheet.appendRow(productColumnsOf(*product));
    QCoro::Task<QString> writing = tasks::whileAlive(
        owner, writeWorkbookInBackground(std::move(sheet), documentsFilePath(QStringLiteral("Products.xlsx"))));
    QString path;
    try {
        path = co_await std::move(writing);
    } catch (const WorkbookError& failure) {
        qCWarning(lcUi) << "products not exported:" << failure.what();
        locator.get<GlobalServices>().errorSnackBar(QString::fromStdString(failure.what()));
        co_return;
    }
    locator.get<FileShare>().shareFile(path, workbookMimeType);
}
