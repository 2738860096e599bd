// Keeping a sale on this till while the server is away, on disk with synchronous writes: parking a
// bill of 20 lines (the open tables file) and saving one sale to the outbox, median and worst of
// 200 each; then 1,000 queued sales sent to a running kestrova-server, one at a time as the till
// does. Run through bench/outbox_bench.sh, which starts the server (or set OUTBOX_BENCH_ROOT,
// OUTBOX_BENCH_TOKEN and OUTBOX_BENCH_PRODUCT yourself). The folder is the current directory's
// file system unless OUTBOX_BENCH_DIR names another.
#include "common/locator.h"
#include "common/service_settings.h"
#include "services/api_v1/http_client.h"
#include "services/outbox_sender.h"
#include "stores/outbox.h"
#include "stores/till_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs of each disk measurement, done by timed(). The outbox run leaves its sales queued and
// main() tops them up to `queued`, so this has to stay at or below `queued`: with more, nothing
// would be topped up and the printed count and the time per sale would not match what was sent.
constexpr int rounds = 200;
constexpr int queued = 1000;
const QString shop = QStringLiteral("bench@shop.test");

// Each line gets a product object of its own, held by a shared pointer, so a bill of 20 carries 20
// different products, ids 100000 to 100019.
OrderInput billOf(int lines)
{
    OrderInput bill;
    bill.id = QStringLiteral("table 4");
    bill.tableNo = QStringLiteral("4");
    bill.orderItems = std::make_shared<std::vector<OrderItemInput>>();
    for (int i = 0; i < lines; ++i) {
        auto product = std::make_shared<Product>();
        product->id = QString::number(100000 + i);
        product->name = QStringLiteral("Product %1").arg(i);
        product->sellingPrice = 118.0;
        product->baseSellingPrice = QStringLiteral("100.00");
        product->saleIGST = QStringLiteral("18.00");
        bill.orderItems->push_back({1 + i % 3, product});
    }
    return bill;
}

// The invoice number depends on `number` alone, so callers pass a different number for each sale
// they queue. The same invoice goes into the entry and into the request body.
OutboxEntry saleOf(int number, const QString& product)
{
    // Padded with zeros to six digits: 7 gives OB000007.
    const QString invoice = QStringLiteral("OB%1").arg(number, 6, 10, QLatin1Char('0'));
    const models::json body = {{"orderItems",
                                models::json::array({{{"price", 118.0},
                                                      {"quantity", 1},
                                                      {"product", product.toStdString()},
                                                      {"saleCGST", "9.00"},
                                                      {"saleSGST", "9.00"},
                                                      {"baseSellingPrice", "100.00"},
                                                      {"saleIGST", "18.00"}}})},
                               {"modeOfPayment", "Cash"},
                               {"party", nullptr},
                               {"invoiceNum", invoice.toStdString()},
                               {"reciverName", nullptr},
                               {"businessName", nullptr},
                               {"businessAddress", nullptr},
                               {"gst", nullptr}};
    // The named fields have to stand in the order OutboxEntry declares them, or this does not
    // compile. The key is asked for anew on each call and does not follow from `number`.
    return {.path = QStringLiteral("/salesOrder/new"),
            .invoiceNumber = invoice,
            .key = api::ActionKey::fresh().text(),
            .body = body,
            .party = QStringLiteral("Cash"),
            .total = QStringLiteral("118.0")};
}

// Takes the times by value because sorting reorders them. There must be at least one; with an even
// count the median is the upper of the middle two, so 200 runs give the 101st smallest.
void report(const char* what, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-44s median %6.2f ms, worst %6.2f ms (%d runs)\n", what, milliseconds[milliseconds.size() / 2],
                milliseconds.back(), int(milliseconds.size()));
}

// Calls `run` with 0 to rounds - 1 and returns the times in that order. All that `run` does
// counts, so anything to be left out of the figure has to be prepared before the call.
std::vector<double> timed(const std::function<void(int)>& run)
{
    std::vector<double> milliseconds;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        run(i);
        milliseconds.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return milliseconds;
}

// The session of the bench's shop on every request, as the sign-in screen's cookie would carry it.
class TokenHook : public api::RequestHook {
public:
    explicit TokenHook(QByteArray token) : m_token(std::move(token)) {}
    // A token abc goes out as "Cookie: token=abc", replacing a Cookie header set on the request
    // earlier.
    void onRequest(QNetworkRequest& request) override { request.setRawHeader("Cookie", "token=" + m_token); }

private:
    QByteArray m_token;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setupLocator();
    const QString base = qEnvironmentVariable("OUTBOX_BENCH_DIR", QStringLiteral("."));
    // Qt replaces the XXXXXX with characters that make the name unique and removes the folder when
    // this object is destroyed. It is declared before the stores that write into it, so it
    // outlives them.
    QTemporaryDir folder(base + QStringLiteral("/outbox-bench-XXXXXX"));

    const TillStore tables(folder.path());
    OpenTables open;
    open.sales.insert(QStringLiteral("table 4"), std::make_shared<OrderInput>(billOf(20)));
    // The bill is built once, outside the timing, and the same open tables are saved in every
    // round.
    report("parking a bill of 20 lines (open tables file)", timed([&](int) { tables.save(shop, open); }));

    Outbox outbox(folder.path());
    outbox.openShop(shop);
    const QString product = qEnvironmentVariable("OUTBOX_BENCH_PRODUCT", QStringLiteral("1"));
    // saleOf() runs inside the timed call, so building the body and the key is part of this figure
    // along with the write.
    report("saving a sale to the outbox", timed([&](int i) { outbox.keep(saleOf(i, product)); }));
    // Numbering goes on from the count already queued: after 200 timed sales the next is OB000200
    // and the last OB000999, so no invoice number repeats.
    while (int(outbox.entries().size()) < queued)
        outbox.keep(saleOf(int(outbox.entries().size()), product));

    // Unset and empty are treated alike: the disk figures above stand on their own and the run
    // ends with success.
    const QString root = qEnvironmentVariable("OUTBOX_BENCH_ROOT");
    if (root.isEmpty()) {
        std::printf("no server (OUTBOX_BENCH_ROOT): %d sales left queued\n", queued);
        return 0;
    }
    // The address and the session hook are in place before resume(), so that the first request
    // already has both.
    settings::setApiRootUrl(root);
    locator.get<api::HttpClient>().addHook(std::make_shared<TokenHook>(qgetenv("OUTBOX_BENCH_TOKEN")));
    OutboxSender sender(outbox);
    QElapsedTimer clock;
    clock.start();
    sender.resume();
    // Sending advances through events, so the loop has to keep handling them; WaitForMoreEvents
    // sleeps until one arrives instead of spinning. It ends when the sender stops, even if sales
    // remain.
    while (sender.isSending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // Entries still in the outbox but not waiting are counted as refused: 3 entries with 2 waiting
    // print 2 left, 1 refused.
    std::printf("%d queued sales sent: %.2f s (%.2f ms each); %d left, %d refused\n", queued, seconds,
                seconds * 1000 / queued, outbox.waitingCount(), int(outbox.entries().size()) - outbox.waitingCount());
    // Any entry that remains, waiting or refused, makes the exit status 1, so a calling script can
    // tell.
    return outbox.entries().empty() ? 0 : 1;
}
