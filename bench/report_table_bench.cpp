// The sale report at scale: 100,000 order lines (33,334 orders of three lines, from a reply's JSON)
// opened as the report table: reading the reply into orders, then filling the column lists, the model and
// the view up to their first painted frame; then the memory the orders and the table hold. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/report_table_bench [lines] [varied]
#include "common/locator.h"
#include "conventions/pinned_locale.h"
#include "models/table_arg.h"
#include "pages/report_table.h"

#include "resident_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// A month of a busy shop as the web service sends it: three lines an order, a few seconds apart. The
// figures repeat as a shop's products do, or with `varied` differ on every line (nothing is read twice).
models::json saleReply(int lines, bool varied)
{
    models::json sales = models::json::array();
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    for (int order = 0; order * 3 < lines; ++order) {
        models::json items = models::json::array();
        for (int line = 0; line < 3 && order * 3 + line < lines; ++line) {
            const int product = (order + line) % 30;
            const double step = varied ? (order * 3 + line) / 10000.0 : product / 100.0;
            items.push_back({{"price", 118 + product},
                             {"quantity", 1 + line},
                             {"saleCGST", 9.0 + step},
                             {"saleSGST", 9.0 + step},
                             {"baseSellingPrice", 100.0 + product + (varied ? step : 0.0)},
                             {"saleIGST", 0},
                             {"product",
                              {{"_id", "p" + std::to_string(product)},
                               {"name", "Product " + std::to_string(product)},
                               {"sellingPrice", 118 + product},
                               {"purchasePrice", 90 + product},
                               {"GSTRate", "18"},
                               {"createdAt", "2024-01-01T00:00:00.000Z"}}}});
        }
        sales.push_back(
            {{"_id", "o" + std::to_string(order)},
             {"orderItems", items},
             {"modeOfPayment", order % 4 == 0 ? "Credit" : "Cash"},
             {"party", {{"name", "Customer " + std::to_string(order % 50)}, {"createdAt", "2024-01-01T00:00:00.000Z"}}},
             {"user", {{"_id", "u1"}, {"taxFile", "monthly"}}},
             {"createdAt", start.addSecs(order * 40).toString(Qt::ISODateWithMs).toStdString()},
             {"total", 400}});
    }
    return sales;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    conventions::pinLocale();
    setupLocator();
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bool varied = argc > 2 && std::strcmp(argv[2], "varied") == 0;
    const models::json reply = saleReply(lines, varied);
    const long residentBefore = residentKilobytes();
    const long heapBefore = heapInUseKilobytes();

    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpuStart = std::clock();
    // Held for the whole run, as the reports screen's state holder holds them while the table is open.
    const SharedOrders orders = std::make_shared<const std::vector<Order>>(readOrderList(reply));
    const qint64 read = clock.elapsed();
    const std::clock_t cpuRead = std::clock();
    const long heapOfOrders = heapInUseKilobytes() - heapBefore;
    auto* table = new ReportTable(tableArg{.orders = orders, .reportType = QStringLiteral("ReportType.sale")});
    const qint64 built = clock.elapsed();
    table->resize(1280, 800);
    table->show();
    table->grab(); // the first frame, painted
    const qint64 painted = clock.elapsed();
    const auto cpuMs
        = [](std::clock_t from, std::clock_t to) { return 1000.0 * static_cast<double>(to - from) / CLOCKS_PER_SEC; };
    const std::clock_t cpuPainted = std::clock();
    const long heapOfTable = heapInUseKilobytes() - heapBefore - heapOfOrders;
    const long residentAfter = residentKilobytes();

    std::printf("order lines:                  %d%s\n", lines, varied ? ", every figure different" : "");
    std::printf("read the reply (Order):       %lld ms, %.0f ms CPU\n", static_cast<long long>(read),
                cpuMs(cpuStart, cpuRead));
    std::printf("table built (columns, model): %lld ms\n", static_cast<long long>(built - read));
    std::printf("open to first frame:          %lld ms  (aim: under 1000 ms)\n",
                static_cast<long long>(painted - read));
    std::printf("  of it on the CPU:           %.0f ms (the rest is waiting for a busy machine)\n",
                cpuMs(cpuRead, cpuPainted));
    std::printf("reply read and opened:        %lld ms, %.0f ms CPU\n", static_cast<long long>(painted),
                cpuMs(cpuStart, cpuPainted));
    std::printf("memory held by the table:     %ld MB (allocated, aim: under 200 MB)\n", heapOfTable / 1024);
    std::printf("memory held by the orders:    %ld MB (allocated; the state holder keeps them)\n", heapOfOrders / 1024);
    std::printf("resident growth, both:        %ld MB\n", (residentAfter - residentBefore) / 1024);
    std::printf("process resident:             %ld MB\n", residentAfter / 1024);
    delete table;
    return 0;
}
