// Importing a product table end to end on a real kestrova-server (SQLite): 10,000 rows written as a CSV,
// read and checked by the till, checked by the server for the preview, and sent 5,000 a request (aim: under
// 10 s), beside reading and checking alone in the same run; then the same file again (every row updates).
// Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/product_import_bench
#include "common/locator.h"
#include "models/product_import.h"
#include "platform/table_file.h"
#include "services/product_import_service.h"
#include "support/core/await_task.h"
#include "support/core/shop_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int rows = 10000;

double secondsOf(QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    setupLocator();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("products.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("Name,Selling price,Purchase price,Quantity,GST rate,Barcode,HSN,Unit\n");
    for (int row = 1; row <= rows; ++row)
        file.write(QStringLiteral("\"Product %1, 500 g\",%2,%3,%4,18,89%5,0902,PCS\n")
                       .arg(row)
                       .arg(row % 900 + 100)
                       .arg(row % 900 + 80)
                       .arg(row % 50)
                       .arg(row, 11, 10, QLatin1Char('0'))
                       .toUtf8());
    file.close();

    ShopServer server;
    server.signIn();
    QElapsedTimer clock;
    clock.start();
    const ImportPlan checked = planImport(readTableFile(path));
    const double reading = secondsOf(clock);
    for (const char* pass : {"first import (adds)", "same file again (updates)"}) {
        clock.restart();
        const ImportPlan previewed = awaitTask(checkImport(planImport(readTableFile(path)), {}));
        const double checking = secondsOf(clock);
        const ImportReply reply = awaitTask(importProducts(previewed, {}));
        std::printf("%-28s %d rows end to end: %.2f s, the preview's check %.2f s of it (added %d, updated %d, "
                    "skipped %zu)\n",
                    pass, rows, secondsOf(clock), checking, reply.added, reply.updated, reply.refusals.size());
    }
    std::printf("reading and checking alone: %.3f s (%d valid rows)\n", reading, checked.validCount());
    return 0;
}
