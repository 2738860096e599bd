// The party screens' lists at scale: 5,000 parties in a tab and a credit history of 2,000 entries.
// For each: the time from the reply's JSON to the drawn list (read, sort, lay out, paint), every
// scroll frame while paging from the top to the bottom, and the memory held. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/party_lists_bench
#include "controls/credit_entry_list.h"
#include "controls/parties_list_view.h"
#include "models/order.h"
#include "models/party.h"

#include "resident_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using models::json;

std::string partiesReply(int count)
{
    json data = json::array();
    for (int i = 0; i < count; ++i)
        data.push_back({{"_id", "6578a1b2c3d4e5f6a7b8" + std::to_string(1000 + i)},
                        {"name", "Customer number " + std::to_string(i)},
                        {"phoneNumber", 9000000000LL + i},
                        {"type", "customer"},
                        {"balance", (i % 7 - 3) * 125},
                        {"address", "Shop " + std::to_string(i) + ", Main Road"},
                        {"createdAt", "2024-01-05T18:00:00.000Z"},
                        {"__v", 0}});
    return json{{"success", true}, {"data", data}}.dump();
}

std::string historyReply(int count)
{
    json data = json::array();
    for (int i = 0; i < count; ++i) {
        // times go back and forth so the sort has work to do
        const int day = 1 + (i * 37) % 28;
        const int month = 1 + (i * 11) % 12;
        char createdAt[32];
        std::snprintf(createdAt, sizeof createdAt, "2024-%02d-%02dT%02d:%02d:00.000Z", month, day, i % 24, i % 60);
        data.push_back({{"_id", "6578a1b2c3d4e5f6a7c" + std::to_string(10000 + i)},
                        {"orderItems", json::array()},
                        {"modeOfPayment", i % 3 == 0 ? "Settle" : "Credit"},
                        {"party", {{"_id", "p1"}, {"name", "Ram"}, {"createdAt", "2024-01-01T00:00:00.000Z"}}},
                        {"user", {{"_id", "u1"}, {"taxFile", "monthly"}}},
                        {"total", 100 + i},
                        {"createdAt", createdAt}});
    }
    return json{{"success", true}, {"data", data}}.dump();
}

// Pages from the top of `view` to its bottom; the time of each frame (scroll and paint), sorted.
std::vector<double> scrollFrames(QAbstractItemView& view)
{
    std::vector<double> frames;
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    for (int position = 0; position < bar->maximum(); position += bar->pageStep() / 4) {
        QElapsedTimer clock;
        clock.start();
        bar->setValue(position);
        view.viewport()->repaint();
        frames.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

void report(const char* what, double readMs, double drawMs, const std::vector<double>& frames, long kilobytes)
{
    std::printf("%s: load to drawn %.1f ms (reading the reply %.1f ms, sorting, laying out and painting %.1f ms);"
                " scroll frames %zu, median %.2f ms, p99 %.2f ms, max %.2f ms; memory +%ld kB\n",
                what, readMs + drawMs, readMs, drawMs, frames.size(), frames[frames.size() / 2],
                frames[frames.size() * 99 / 100], frames.back(), kilobytes);
}

// Shows `list`, then times reading the reply into records and drawing them, scrolls it through and reports.
template <typename List, typename Read, typename Show>
void measure(const char* what, List& list, Read read, Show show)
{
    list.resize(400, 800);
    list.show();
    QCoreApplication::processEvents();
    const long before = residentKilobytes();
    QElapsedTimer clock;
    clock.start();
    auto records = read();
    const double readMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    show(std::move(records));
    list.viewport()->repaint();
    const double drawMs = clock.nsecsElapsed() / 1e6;
    report(what, readMs, drawMs, scrollFrames(list), residentKilobytes() - before);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string partiesText = partiesReply(5000);
    const std::string historyText = historyReply(2000);

    PartiesListView parties(0);
    measure(
        "party list, 5000 parties", parties, [&] { return readPartyList(json::parse(partiesText).at("data")); },
        [&](std::vector<Party> read) { parties.parties().setParties(std::move(read)); });
    CreditEntryList history;
    measure(
        "credit history, 2000 entries", history, [&] { return readOrderList(json::parse(historyText).at("data")); },
        [&](std::vector<Order> read) { history.setEntries(std::move(read), QDateTime::currentDateTime()); });
    return 0;
}
