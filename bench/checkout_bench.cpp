// Opening checkout while the time server stays silent: the time from building the screen to its
// form painted, for a bill of 20 and of 500 lines: the first opening of the run (after another form
// was shown, as in a running till), and the median and worst of 30 more. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/checkout_bench
#include "common/locator.h"
#include "common/service_settings.h"
#include "pages/checkout_page.h"
#include "pages/create_expense_page.h"
#include "services/till_printing.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"
#include "stores/outbox.h"
#include "stores/print_queue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

OrderInputRef billOf(int lines)
{
    auto bill = std::make_shared<OrderInput>();
    bill->orderItems = std::make_shared<std::vector<OrderItemInput>>();
    for (int i = 0; i < lines; ++i) {
        auto product = std::make_shared<Product>();
        product->id = QString::number(i);
        product->name = QStringLiteral("Product %1").arg(i);
        product->sellingPrice = 118.0;
        product->GSTRate = QStringLiteral("18");
        product->baseSellingPrice = QStringLiteral("100.00");
        product->saleIGST = QStringLiteral("18.00");
        bill->orderItems->push_back({1 + i % 3, product});
    }
    return bill;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setupLocator();
    QUdpSocket silentTimeServer; // takes the requests and never answers
    silentTimeServer.bind(QHostAddress::LocalHost, 0);
    settings::setTimeServer(QStringLiteral("127.0.0.1:%1").arg(silentTimeServer.localPort()));
    Billing billing;
    QTemporaryDir tillFolder;
    Outbox outbox(tillFolder.path());
    PrintQueue printQueue(tillFolder.path());
    KotCubit kitchen;
    TillPrinting printing(printQueue, kitchen);
    {
        // A running till has shown other forms before its first checkout: fonts, styles and controls are loaded.
        CreateExpensePage otherForm;
        otherForm.resize(1280, 800);
        otherForm.show();
        otherForm.grab();
    }

    for (const int lines : {20, 500}) {
        const OrderInputRef bill = billOf(lines);
        billing.addSalesBill(*bill, QStringLiteral("K%1").arg(lines));
        const CheckoutPageArgs args{.orderType = OrderType::sale, .orderInput = bill, .billId = "K"};
        std::vector<double> milliseconds;
        bool numberArrived = false;
        for (int run = 0; run <= 30; ++run) {
            QElapsedTimer clock;
            clock.start();
            auto* page = new CheckoutPage(args, billing, outbox, printing);
            page->resize(1280, 800);
            page->show();
            auto* party = page->findChild<QLineEdit*>();
            while (!party->isVisible())
                QCoreApplication::processEvents();
            page->grab(); // the whole form painted once
            milliseconds.push_back(double(clock.nsecsElapsed()) / 1e6);
            numberArrived = numberArrived || !page->invoiceNumber().isEmpty();
            delete page;
        }
        const double first = milliseconds.front();
        milliseconds.erase(milliseconds.begin());
        std::sort(milliseconds.begin(), milliseconds.end());
        std::printf(
            "checkout of %3d lines, form shown: first %.1f ms, then median %.1f ms, worst %.1f ms (time server %s)\n",
            lines, first, milliseconds[milliseconds.size() / 2], milliseconds.back(),
            numberArrived ? "ANSWERED" : "still silent");
    }
    return 0;
}
