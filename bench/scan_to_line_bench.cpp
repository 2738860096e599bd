// A scanned barcode on the sale entry, from the Enter that ends the scan to the bill's line drawn, on a
// real kestrova-server (SQLite) holding 100,000 products (aim: under 50 ms), beside the barcode request
// alone in the same run. Every scan is of another product; the first product's code again raises its
// quantity. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/scan_to_line_bench [products]
#include "app/keyboard_habits.h"
#include "common/locator.h"
#include "controls/bill_lines_view.h"
#include "controls/desktop_platform.h"
#include "models/product_import.h"
#include "pages/create_sale.h"
#include "services/api_v1/api_v1_service.h"
#include "services/product_import_service.h"
#include "services/search_product_services.h"
#include "stores/bill_entry.h"
#include "support/core/await_task.h"
#include "support/core/shop_server.h"
#include "support/ui/test_window.h"
#include "support/ui/timed_keys.h"

#include "resident_memory.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

QString barcodeOf(int product)
{
    return QStringLiteral("89%1").arg(product, 11, 10, QLatin1Char('0'));
}

// `count` products of names, prices and barcodes of their own.
ImportPlan catalogue(int count)
{
    std::vector<QStringList> table{product_columns::titles};
    for (int product = 1; product <= count; ++product)
        table.push_back({QStringLiteral("Product %1, 500 g").arg(product), QString::number(product % 900 + 100),
                         QString::number(product % 900 + 80), QStringLiteral("50"), QStringLiteral("18"),
                         barcodeOf(product), QStringLiteral("0902"), QStringLiteral("PCS"), QString()});
    return planImport(table);
}

struct Spread {
    double median, p95, max;
};

Spread spreadOf(std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    return {milliseconds[milliseconds.size() / 2], milliseconds[milliseconds.size() * 95 / 100], milliseconds.back()};
}

// Handles events as they come until `shown` holds, then paints what they changed; false after 10 s.
bool untilDrawn(const std::function<bool()>& shown)
{
    QElapsedTimer waited;
    waited.start();
    while (!shown()) {
        if (waited.elapsed() > 10'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setupLocator();
    registerDesktopLayers();
    installKeyboardHabits(app); // the scanner's keys are told from typing here
    const int products = argc > 1 ? std::atoi(argv[1]) : 100'000;
    constexpr int scans = 200;
    ShopServer server;
    QTemporaryDir till;
    TestWindow window(till.path() + QStringLiteral("/till"));
    ApiV1Service().initCookiesManager();
    server.signIn();
    QElapsedTimer clock;
    clock.start();
    const ImportReply seeded = awaitTask(importProducts(catalogue(products), {}));
    std::printf("seeded %d products in %.1f s\n", seeded.added, double(clock.elapsed()) / 1000);

    window.navigator.pushAsOnly(QStringLiteral("/create_sale"));
    window.navigator.show();
    auto* sale = window.top<CreateSale>();
    if (!sale || seeded.added != products)
        return 1;
    TimedKeys keys;
    std::vector<double> toLine, request;
    for (int scan = 0; scan < scans; ++scan) {
        const int product = (scan * 7919) % products + 1; // spread over the whole catalogue
        const QString code = barcodeOf(scan == scans - 1 ? 1 : product);
        const std::size_t linesBefore = sale->entry().lines().size();
        clock.restart();
        keys.scan(code, sale);
        const bool drawn = untilDrawn([&] {
            const std::size_t lines = sale->entry().lines().size();
            const bool raised = scan == scans - 1 && sale->entry().lines().front().quantity == 2;
            return (lines > linesBefore || raised) && sale->linesView()->cards().size() == lines;
        });
        toLine.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!drawn)
            return 2;
        clock.restart();
        awaitTask(SearchProductServices().withBarcode(code));
        request.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const Spread line = spreadOf(toLine), alone = spreadOf(request);
    std::printf("scan -> line drawn, %d scans at %d products: median %.1f ms, p95 %.1f ms, max %.1f ms\n", scans,
                products, line.median, line.p95, line.max);
    std::printf("the barcode request alone:                  median %.1f ms, p95 %.1f ms, max %.1f ms\n",
                alone.median, alone.p95, alone.max);
    std::printf("load average: %s", loadAverage().c_str());
    return 0;
}
