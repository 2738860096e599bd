// The GST Returns screen at scale: the GSTR-1 of a month of 30,000 sales of three lines (a reply built
// here as the shop's server writes it: a fifth of the bills B2B to 400 buyers, the rest B2C small, HSN
// rows, a few bills kept out of B2B and a few derived), read and drawn as the screen draws it, beside
// reading the same bytes as JSON alone. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/gst_summary_bench [sales]
#include "common/locator.h"
#include "controls/gst_review_view.h"
#include "conventions/pinned_locale.h"
#include "models/gstr1_review.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using models::json;

// Three lines a bill at 5, 12 and 18 per cent, taxable values with paise.
json itemsOf(int bill)
{
    json items = json::array();
    const int rates[] = {5, 12, 18};
    for (int line = 0; line < 3; ++line) {
        // The remainder by 97 varies the value from bill to bill, between 100.00 and 196.50, and
        // the quarter steps give the lines paise.
        const double txval = 100 + (bill % 97) + line * 0.25;
        const double half = static_cast<double>(std::llround(txval * rates[line] / 2.0)) / 100.0;
        items.push_back(
            {{"num", line + 1},
             {"itm_det",
              {{"rt", rates[line]}, {"txval", txval}, {"iamt", 0}, {"camt", half}, {"samt", half}, {"csamt", 0}}}});
    }
    return items;
}

// Adds the same five amounts to any row and would replace fields of those names already in it. The
// amounts don't follow the row's rate or the bills, so the reply is right in shape and size but
// its totals don't add up.
json taxRow(json row)
{
    row.update({{"txval", 123456.75}, {"iamt", 0}, {"camt", 7407.41}, {"samt", 7407.41}, {"csamt", 0}});
    return row;
}

// Builds the reply as text, not as a JSON value, so that both timings in main start from the same
// bytes. Its size grows with the B2B bills; the other tables keep their number of rows whatever
// the sales.
std::string gstr1Bytes(int sales)
{
    json reply;
    reply["gstin"] = "27AAPFU0939F1ZV";
    reply["fp"] = "122026";
    std::vector<json> buyers(400, json::array());
    // Every fifth bill is B2B and the buyers take turns: bill 0 goes to buyer 0, bill 5 to buyer
    // 1, bill 2000 to buyer 0 again. 30,000 sales make 6,000 invoices, 15 for each buyer.
    for (int bill = 0; bill < sales; bill += 5)
        buyers[static_cast<std::size_t>(bill / 5 % 400)].push_back({{"inum", "INV-" + std::to_string(bill + 1)},
                                                                    {"idt", "18-12-2026"},
                                                                    {"val", 1234.5},
                                                                    {"pos", "27"},
                                                                    {"rchrg", "N"},
                                                                    {"inv_typ", "R"},
                                                                    {"itms", itemsOf(bill)}});
    json b2b = json::array();
    // Counting from 1000 keeps the number at four digits for all 400 buyers, so each ctin has 15
    // characters. With too few sales to go round, the buyers left over are still written, with an
    // empty invoice list.
    for (std::size_t buyer = 0; buyer < buyers.size(); ++buyer)
        b2b.push_back({{"ctin", "27AAACB" + std::to_string(1000 + buyer) + "A1Z5"}, {"inv", buyers[buyer]}});
    reply["b2b"] = std::move(b2b);
    reply["b2cl"] = json::array();
    json b2cs = json::array();
    for (const int rate : {5, 12, 18})
        b2cs.push_back(taxRow({{"sply_ty", "INTRA"}, {"pos", "27"}, {"typ", "OE"}, {"rt", rate}}));
    reply["b2cs"] = std::move(b2cs);
    reply["nil"]
        = {{"inv", json::array({{{"sply_ty", "INTRAB2C"}, {"expt_amt", 0}, {"nil_amt", 9876.5}, {"ngsup_amt", 0}}})}};
    json hsn = json::array();
    // Thirty rows with codes 1001 to 1030; the same list then fills both the B2B and the B2C
    // table.
    for (int code = 0; code < 30; ++code)
        hsn.push_back(taxRow({{"num", code + 1},
                              {"hsn_sc", std::to_string(1001 + code)},
                              {"desc", "Goods"},
                              {"uqc", "NOS"},
                              {"qty", 3000},
                              {"rt", 18}}));
    reply["hsn"] = {{"hsn_b2b", hsn}, {"hsn_b2c", hsn}};
    reply["doc_issue"] = {{"doc_det",
                           json::array({{{"doc_num", 1},
                                         {"doc_typ", "Invoices for outward supply"},
                                         {"docs",
                                          json::array({{{"num", 1},
                                                        {"from", "INV-1"},
                                                        {"to", "INV-" + std::to_string(sales)},
                                                        {"totnum", sales},
                                                        {"cancel", 0},
                                                        {"net_issue", sales}}})}}})}};
    // Each section gets the same count, a fifth of the sales (6,000 by default), as the rows are
    // there to be read and drawn, not to agree with the tables above.
    json summary = json::array();
    for (const char* section : {"b2b", "b2cl", "b2cs", "nil", "hsn_b2b", "hsn_b2c", "doc_issue"})
        summary.push_back(taxRow({{"section", section}, {"count", sales / 5}}));
    json kept = json::array(), derived = json::array();
    // 200 entries for each of the two lists, whatever the number of sales.
    for (int bill = 0; bill < 200; ++bill) {
        kept.push_back(
            {{"inum", "INV-" + std::to_string(bill * 7 + 3)},
             {"idt", "18-12-2026"},
             {"gstin", "27AADCP1234H1ZP"},
             {"reasons",
              json::array({{{"code", "gstin"}, {"message", "Check the GSTIN: its check character should be O"}}})}});
        derived.push_back({{"inum", "OLD-" + std::to_string(bill)},
                           {"idt", "01-12-2026"},
                           {"what", json::array({"rate and tax from the lines' GST texts"})}});
    }
    // The part beside the return's own tables: the period, the summary rows, and the bills kept
    // out or derived.
    reply["review"] = {{"shopStateCode", "27"}, {"from", "01-12-2026"}, {"to", "31-12-2026"},      {"summary", summary},
                       {"outOfB2b", kept},      {"derived", derived},   {"counts", json::object()}};
    return reply.dump();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    conventions::pinLocale();
    setupLocator();
    // Text that isn't a number reads as 0, which gives a reply with 400 buyers and no invoices.
    const int sales = argc > 1 ? std::atoi(argv[1]) : 30000;
    const std::string bytes = gstr1Bytes(sales);

    QElapsedTimer clock;
    clock.start();
    // Stays alive to the end, as the count of buyers printed below is taken from it.
    const json alone = json::parse(bytes);
    const qint64 parsedAlone = clock.elapsed();

    auto* view = new GstReviewView;
    view->resize(1280, 800);
    view->show();
    // grab() lays out and paints at once without the event loop, so the cost of the first showing
    // is paid before the clock is restarted.
    view->grab(); // an empty screen first, as it stands before "View"
    // The bytes are parsed again so that this timing covers the whole way from reply to screen.
    clock.restart();
    const json reply = json::parse(bytes);
    const Gstr1Review review = Gstr1Review::fromMap(reply);
    const qint64 read = clock.elapsed();
    view->showReview(review);
    view->grab(); // the first frame with the summary, painted
    // The clock runs on from the parsing, so this figure includes the one before: 90 ms read and
    // 150 ms drawn would mean 60 ms for the drawing.
    const qint64 drawn = clock.elapsed();

    std::printf("sales:                         %d (%zu bytes of GSTR-1 JSON, %zu B2B buyers)\n", sales, bytes.size(),
                alone["b2b"].size());
    std::printf("the bytes read as JSON alone:  %lld ms\n", static_cast<long long>(parsedAlone));
    std::printf("read into the review:          %lld ms (JSON and review)\n", static_cast<long long>(read));
    std::printf("read and drawn:                %lld ms  (aim: under 200 ms)\n", static_cast<long long>(drawn));
    // Deleted by hand because it has no parent, and while the QApplication still exists, which
    // widgets need.
    delete view;
    return 0;
}
