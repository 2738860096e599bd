// The till at scale: the totals of 50 parked bills of 20 lines and of one bill of 500 lines, the
// billing list opened and drawn again (as on every change of the store: totals read anew, cards
// painted) for each, and the sale entry screen opened on a bill of 500 lines, drawn again, and one plus on it. Run
// offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/billing_list_bench
#include "common/locator.h"
#include "controls/bill_lines_view.h"
#include "controls/product_card_purchase.h"
#include "models/bill_totals.h"
#include "pages/billing_list_screen.h"
#include "pages/create_sale.h"
#include "services/till_printing.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"
#include "stores/print_queue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Repeats for each call of measure(); the opening of the sale entry screen counts its own 5 runs
// instead.
constexpr int runs = 30;

// Derives a whole price set from the number, so equal numbers give equal products. For 40: 40 % 37
// = 3, so the selling price is 103.50 with 18% GST inside it, the base is 103.50 / 1.18 =
// 87.7118644068, and the tax is the difference, "15.79".
ProductRef productNumber(int number)
{
    auto made = std::make_shared<Product>();
    made->id = QString::number(number);
    made->name = QStringLiteral("Dish %1").arg(number);
    made->quantity = 1000;
    made->sellingPrice = 100.0 + number % 37 + 0.5;
    made->GSTRate = QStringLiteral("18");
    // Ten decimals are kept here so that the tax below is rounded once, from a nearly exact base,
    // not from one already cut to paise.
    made->baseSellingPrice = QString::number((100.0 + number % 37 + 0.5) / 1.18, 'f', 10);
    made->saleIGST = QString::number(made->sellingPrice - made->baseSellingPrice.toDouble(), 'f', 2);
    return made;
}

// The first product number also names the bill and picks its table: billOf(20, 40) gives "bill 40"
// at table 4 (40 % 12) with products 40 to 59, in quantities 1, 2, 3, 4, 1 and so on.
OrderInput billOf(int lines, int firstProduct)
{
    OrderInput bill;
    bill.id = QStringLiteral("bill %1").arg(firstProduct);
    bill.tableNo = QString::number(firstProduct % 12);
    bill.orderItems = std::make_shared<std::vector<OrderItemInput>>();
    for (int line = 0; line < lines; ++line)
        bill.orderItems->push_back({.quantity = 1 + line % 4, .product = productNumber(firstProduct + line)});
    return bill;
}

// Sorts its own copy of the times. The list must not be empty, as both the middle and the last
// element are read. For 30 runs the median is element 15, the upper of the two middle ones.
void report(const char* what, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-52s median %7.3f ms, max %7.3f ms over %zu runs\n", what, milliseconds[milliseconds.size() / 2],
                milliseconds.back(), milliseconds.size());
}

// Times each run on its own with no warm-up, so a slow first run shows in the maximum. Whatever
// the work destroys before it returns is counted too.
void measure(const char* what, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    report(what, std::move(times));
}

void measureList(const char* what, Billing& billing, KotCubit& kitchen, TillPrinting& printing)
{
    const std::string opened = std::string(what) + ", opened";
    // Each run builds a new screen, paints it and destroys it, all inside the measured time.
    measure(opened.c_str(), [&] {
        BillingListScreen list(OrderType::sale, billing, kitchen, printing);
        list.resize(1280, 800);
        list.show();
        list.repaint();
    });
    // One screen serves all the redraw runs. The events that follow show() are handled before the
    // clock starts, so they don't fall into the first run.
    BillingListScreen list(OrderType::sale, billing, kitchen, printing);
    list.resize(1280, 800);
    list.show();
    QCoreApplication::processEvents();
    measure(what, [&] {
        list.redraw();
        list.repaint();
    });
}

// Presses the plus button of a line's card as a user does.
void clickPlus(CreateSale& sale, std::size_t line)
{
    // Finds the button by its accessible name at any depth in the card, so renaming it would leave
    // nothing to press. click() runs the connected slots before it returns, which puts their work
    // inside the caller's timing.
    for (QAbstractButton* button : sale.linesView()->cards()[line]->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QLatin1String("Plus"))
            button->click();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setupLocator();

    Billing manyBills;
    // First products 0, 20 up to 980 keep the bills from sharing a product number, and each key
    // equals the id that billOf gives the bill.
    for (int bill = 0; bill < 50; ++bill)
        manyBills.addSalesBill(billOf(20, bill * 20), QStringLiteral("bill %1").arg(bill * 20));
    Billing bigBill;
    bigBill.addSalesBill(billOf(500, 0), QStringLiteral("bill 0"));
    KotCubit kitchen;
    // Declared before the print queue, so the folder is removed only after the queue that was
    // given its path is gone.
    QTemporaryDir till;
    PrintQueue printQueue(till.path());
    TillPrinting printing(printQueue, kitchen);

    // Collects the totals and is printed at the end, so the compiler can't drop the calculations
    // as unused.
    double sink = 0;
    measure("totals of 50 bills of 20 lines", [&] {
        for (const auto& [key, bill] : manyBills.salesBilling())
            sink += billTotals(*bill->orderItems, OrderType::sale).totalgstPrice.paise();
    });
    measure("totals of a bill of 500 lines", [&] {
        sink += billTotals(*bigBill.salesBilling().value("bill 0")->orderItems, OrderType::sale).totalgstPrice.paise();
    });
    measureList("billing list redraw, 50 bills of 20 lines", manyBills, kitchen, printing);
    measureList("billing list redraw, a bill of 500 lines", bigBill, kitchen, printing);

    const OrderInputRef big = bigBill.salesBilling().value("bill 0");
    std::vector<double> opening;
    // Timed by hand because the clock is read before the screen goes out of scope: unlike the
    // opening of the billing list, closing the screen isn't counted.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        CreateSale sale(BillingPageArgs{.billId = "bill 0", .orderItems = big->orderItems, .orderId = big->id}, bigBill,
                        kitchen);
        sale.resize(1280, 800);
        sale.show();
        sale.repaint();
        opening.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    report("sale entry opened on a bill of 500 lines", opening);
    CreateSale sale(BillingPageArgs{.billId = "bill 0", .orderItems = big->orderItems, .orderId = big->id}, bigBill,
                    kitchen);
    sale.resize(1280, 800);
    sale.show();
    QCoreApplication::processEvents();
    measure("sale entry redraw of a bill of 500 lines", [&] {
        sale.linesView()->redraw();
        sale.repaint();
    });
    measure("sale entry, one plus on a bill of 500 lines", [&] {
        // Presses the same card, halfway down the bill, in all 30 runs, so each run starts from
        // the state the last one left.
        clickPlus(sale, 250);
        sale.repaint();
    });
    std::printf("(checksum %.2f)\n", sink);
    return 0;
}
