// The online order screen at scale: 2,000 orders of 5 lines read from the reply text, reversed and
// drawn, and the switch of the state filter. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/online_order_grid_bench
#include "controls/online_order_grid.h"
#include "state/online_order_filters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr int orderCount = 2000;
constexpr int linesPerOrder = 5;
constexpr int runs = 15;

// Orders take these in turn by number % 7, so the divisor must match the length of this list. Of
// 2,000 orders, 286 are "pending"; all lines of an order share its state.
const char* const statuses[] = {"pending", "confirmed", "on the way", "delivered", "completed", "returned", "rejected"};

// Joins text and number, as in "order" and 12 to "order12". The text is read as Latin-1, so it
// should stay plain ASCII.
std::string numbered(const char* text, int number)
{
    return QStringLiteral("%1%2").arg(QLatin1String(text)).arg(number).toStdString();
}

// A "/myorders" reply body, oldest first.
std::string replyText()
{
    models::json orders = models::json::array();
    for (int number = 0; number < orderCount; ++number) {
        models::json items = models::json::array();
        for (int line = 0; line < linesPerOrder; ++line)
            items.push_back({{"productId", numbered("p", line)},
                             {"productName", numbered("Product of order ", number)},
                             {"productPrice", 40 + line * 15},
                             {"productImage", "http://127.0.0.1/uploads/p.png"},
                             {"quantity", 1 + line},
                             {"status", statuses[number % 7]},
                             {"sellerId", "s1"},
                             {"sellerName", "Sharma Store"},
                             {"_id", numbered("l", number * linesPerOrder + line)}});
        orders.push_back({{"addresses", {{"name", "Asha"}, {"city", "Kochi"}, {"phoneNumber", 9876543210LL}}},
                          {"_id", numbered("order", number)},
                          {"items", items},
                          {"consumer", "c1"},
                          {"createdAt", "2024-03-05T09:00:00.000Z"},
                          {"__v", 0}});
    }
    return orders.dump();
}

// Sorts its own copy, which must not be empty; with 15 runs, element 7 is the true middle.
void report(const char* what, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%s: median %.1f ms, max %.1f ms over %zu runs\n", what, milliseconds[milliseconds.size() / 2],
                milliseconds.back(), milliseconds.size());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string text = replyText();
    // Both actions do nothing, so the grid works without a store or a server behind it.
    OnlineOrderGrid grid({.accept = [](int) {}, .reject = [](int) {}});
    grid.resize(1280, 700);
    grid.setWindowHeight(800);
    grid.show();
    // Handles the events of the first showing while the grid is still empty, so they stay out of
    // the first run.
    QCoreApplication::processEvents();

    std::vector<double> readAndDraw;
    std::vector<double> switchFilter;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        // Parsing is inside the timing, as each run starts again from the reply text.
        std::vector<OnlineOrder> read = readOnlineOrders(models::json::parse(text));
        // The reply is oldest first; this puts the newest order at the top.
        std::reverse(read.begin(), read.end());
        // Moved, not copied, into a shared read-only list, which the filter below reads again.
        const auto all = std::make_shared<const std::vector<OnlineOrder>>(std::move(read));
        grid.setOrders(all, false);
        grid.repaint(); // layout and paint of the cards in view
        QCoreApplication::processEvents();
        readAndDraw.push_back(clock.nsecsElapsed() / 1e6);

        // Timed apart from the reading, but with the filtering itself included. The next run sets
        // the full list again, so each switch starts from all 2,000 orders.
        clock.restart();
        grid.setOrders(
            std::make_shared<const std::vector<OnlineOrder>>(online_order::withState(*all, QStringLiteral("PENDING"))),
            true);
        grid.repaint();
        QCoreApplication::processEvents();
        switchFilter.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("orders: %d of %d lines, %zu kB of reply\n", orderCount, linesPerOrder, text.size() / 1024);
    report("read + reverse + draw", readAndDraw);
    report("switch state filter + draw", switchFilter);
    return 0;
}
