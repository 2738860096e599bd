// Checkout "Save" to the first screen with the receipt printer set to one that never answers (it never
// takes the connection) against no printer at all, in alternating runs of the same process: the median
// of each and their ratio (aim: at most 1.05). The web service is a local stand-in that answers at once.
// Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/checkout_print_bench
#include "common/locator.h"
#include "common/service_settings.h"
#include "controls/desktop_platform.h"
#include "pages/checkout_page.h"
#include "platform/printer_settings_store.h"
#include "stores/billing.h"
#include "support/core/fake_printer.h"
#include "support/core/manual_network_time.h"
#include "support/core/platform_recorders.h"
#include "support/core/scripted_http_server.h"
#include "support/core/wait_until.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/test_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds new products on each call, so a sale in one run can't change the bill of the next.
// Quantities 1, 2 and 3 at 20.00 come to 120.00, with no GST rate set.
OrderInputRef threeLineBill()
{
    auto bill = std::make_shared<OrderInput>();
    bill->orderItems = std::make_shared<std::vector<OrderItemInput>>();
    for (int line = 0; line < 3; ++line) {
        auto product = std::make_shared<Product>();
        product->id = QString::number(line);
        product->name = QStringLiteral("Masala Tea %1").arg(line);
        product->sellingPrice = 20.0;
        product->quantity = 100;
        bill->orderItems->push_back({1 + line, product});
    }
    return bill;
}

// Sorts a copy, so the caller's order stays. The list must not be empty. With 12 values it returns
// element 6, the upper of the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setupLocator();
    registerDesktopLayers();
    ScriptedHttpServer server;
    answerAsSignedIn(server);
    // The order is accepted at once, so the web service adds almost the same small delay to both
    // kinds of run.
    server.answer("/api/v1/salesOrder/new", {.status = 201, .body = R"({"success":true})"});
    settings::setApiRootUrl(server.rootUrl());
    // One fixed time is answered from inside the process, so no run depends on a real time server.
    installRecorder<ManualNetworkTime, NetworkTime>().answer(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    QTemporaryDir folder;
    auto printers = std::make_shared<PrinterSettingsStore>(folder.filePath(QStringLiteral("printers.ini")));
    locator.replace<PrinterSettingsStore>(printers);
    FakePrinter silent(FakePrinter::Manner::neverConnects);
    // Points at the port of the silent printer on this machine. The drawer option applies to cash,
    // which is why the loop below picks "Cash" as the mode of payment.
    const PrinterSettings silentPrinter{
        .connection = {.kind = PrinterConnectionKind::network, .host = QStringLiteral("127.0.0.1"), .port = silent.port()},
        .openDrawerOnCash = true};

    // The first screen is a bare Screen, so coming back to it costs little; other names go to the
    // till's own routes.
    TestWindow window(folder.filePath(QStringLiteral("till")), [](const QString& name, const std::any& argument) {
        return name == QLatin1String("/") ? new Screen : buildRoute(name, argument);
    });
    // Leaves exactly one screen on the stack. The loop relies on this: depth 1 is its sign that
    // the sale is finished.
    window.navigator.pushAsOnly(QStringLiteral("/"));
    Billing& billing = window.scope.billing();
    std::vector<double> without, with;
    // Even runs go without a printer and odd runs with the silent one, 12 each. Taking turns
    // spreads any slow drift, such as growing stores or a busier machine, over both medians.
    for (int run = 0; run < 24; ++run) {
        const bool printing = run % 2 == 1;
        // Saved before checkout is opened, so the page never sees the setting of the run before.
        // Default settings stand for no printer.
        printers->save(PrinterRole::receipt, printing ? silentPrinter : PrinterSettings{});
        const QString key = QStringLiteral("bill %1").arg(run);
        billing.addSalesBill(*threeLineBill(), key);
        window.navigator.push(QStringLiteral("/checkout"),
                              CheckoutPageArgs{.orderType = OrderType::sale,
                                               .orderInput = billing.salesBilling().value(key),
                                               .billId = key});
        auto* page = window.top<CheckoutPage>();
        // The wait for the invoice number ends before the clock starts, so only the saving is
        // measured.
        waitUntil([&] { return !page->invoiceNumber().isEmpty(); });
        auto* modes = findByAccessibleName<QComboBox>(QStringLiteral("Mode of payment"), page);
        modes->setCurrentIndex(modes->findText(QStringLiteral("Cash")));
        // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so
        // the signal is sent by hand for slots that listen to it.
        Q_EMIT modes->activated(modes->currentIndex());
        auto* save = findByAccessibleName<QAbstractButton>(QStringLiteral("Save"), page);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(save, Qt::LeftButton);
        // Handles events until checkout has closed, for at most 10 seconds. A run that doesn't get
        // back ends the program with code 1, so no median is printed from an incomplete set.
        if (!waitUntil([&] { return window.navigator.depth() == 1; }, 10000)) {
            std::printf("run %d did not return to the first screen (depth %d, number %s, requests %s)\n", run,
                        window.navigator.depth(), qPrintable(page->invoiceNumber()),
                        qPrintable(server.receivedTargets().join(QLatin1Char(' '))));
            return 1;
        }
        (printing ? with : without).push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Medians keep one slow run from deciding the ratio. With 40 ms plain and 42 ms silent it
    // would be 1.05, just within the aim. The ratio is only printed: a worse one still exits with
    // 0.
    const double plain = median(without), silentMedian = median(with);
    std::printf("Save to the first screen, 3-line cash sale: no printer %.1f ms, a printer that never answers %.1f ms "
                "(medians of %zu), ratio %.3f\n",
                plain, silentMedian, with.size(), silentMedian / plain);
    return 0;
}
