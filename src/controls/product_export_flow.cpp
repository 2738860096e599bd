/*
 * Fetches the products and turns each non-null one into a sheet row under the shared column
 * titles, then awaits the writing and sharing of that sheet as a workbook.
 */
#include "controls/product_export_flow.h"

#include "app/owned_task.h"
#include "controls/workbook_sharing.h"
#include "models/product_import.h"
#include "services/product_service.h"

QCoro::Task<> runProductExport(QWidget* owner)
{
    const ProductList products = co_await tasks::whileAlive(owner, ProductService().getAllProducts());
    ReportSheet sheet(product_columns::titles);
    for (const ProductRef& product : products)
        if (product)
            sheet.appendRow(productColumnsOf(*product));
    QCoro::Task<> sharing = writeAndShareWorkbook(owner, std::move(sheet), QStringLiteral("Products.xlsx"));
    co_await std::move(sharing);
}
