/*
 * Sums a period's sales and purchases line by line in two passes, then writes the totals out as
 * one JSON object. The callbacks add to sums local to the call, so nothing carries over between
 * returns. Sections with no source in the bills are still written, with zero amounts or empty
 * arrays.
 */
#include "gstr3b.h"

#include "gst_sums.h"

#include <map>

namespace kestrova {

namespace {

json sums(const TaxSums& figures)
{
    json object = json::object();
    figures.writeTo(object);
    return object;
}

// Credit rows carry taxes only.
json taxes(const TaxSums& figures, json object = json::object())
{
    object["iamt"] = amountJson(figures.iamt);
    object["camt"] = amountJson(figures.camt);
    object["samt"] = amountJson(figures.samt);
    object["csamt"] = amountJson(figures.csamt);
    return object;
}

// Starts the row with its "ty" key and lets taxes() add the four amounts; without figures it
// becomes a row of default sums.
json typed(const char* type, const TaxSums& figures = {})
{
    return taxes(figures, {{"ty", type}});
}

} // namespace

json gstr3b(const Shop& shop, const ReturnPeriod& period)
{
    TaxSums outward, nil, credit;
    std::map<QString, TaxSums> unregisteredInterState; // by place of supply
    qint64 derivedBills = 0, purchasesWithoutGstin = 0;
    eachSale(shop, period, [&](const GstBill& bill) {
        if (bill.cancelled)
            return;
        // Counted after the cancelled check, so a cancelled sale adds neither to this count nor to
        // the sums.
        derivedBills += bill.derived.isEmpty() ? 0 : 1;
        const bool b2b = bill.registered;
        // Sorted by line, not by bill: a bill with one line at 18 and one at 0 feeds both outward
        // and nil.
        for (const GstLine& line : bill.lines) {
            (line.tax.rate > 0 ? outward : nil).add(line);
            // These lines are already in outward; this is a breakdown of them by place, not a
            // further amount.
            if (line.tax.rate > 0 && bill.interState && !b2b)
                unregisteredInterState[bill.placeOfSupply].add(line);
        }
    });
    eachPurchase(shop, period, [&](const GstBill& bill) {
        // Counted before the registration check, so one purchase can appear in both review counts.
        derivedBills += bill.derived.isEmpty() ? 0 : 1;
        if (!bill.registered) {
            ++purchasesWithoutGstin;
            return;
        }
        for (const GstLine& line : bill.lines)
            credit.add(line);
    });

    json out;
    out["gstin"] = shop.gstin.isEmpty() ? json(nullptr) : jtext(shop.gstin);
    out["ret_period"] = jtext(period.fp);
    out["sup_details"] = {{"osup_det", sums(outward)},
                          {"osup_zero", sums({})},
                          {"osup_nil_exmp", {{"txval", amountJson(nil.txval)}}},
                          {"isup_rev", sums({})},
                          {"osup_nongst", {{"txval", 0}}}};
    json unregistered = json::array();
    // The map gives one row per place of supply, in the order of its keys.
    for (const auto& [place, figures] : unregisteredInterState)
        unregistered.push_back(
            {{"pos", jtext(place)}, {"txval", amountJson(figures.txval)}, {"iamt", amountJson(figures.iamt)}});
    out["inter_sup"]
        = {{"unreg_details", std::move(unregistered)}, {"comp_details", json::array()}, {"uin_details", json::array()}};
    // Net credit equals the "OTH" credit because the reversal rows carry no figures: 180 available
    // less 0 reversed leaves 180. Figures put into "itc_rev" would have to be taken off "itc_net"
    // too.
    out["itc_elg"]
        = {{"itc_avl", json::array({typed("IMPG"), typed("IMPS"), typed("ISRC"), typed("ISD"), typed("OTH", credit)})},
           {"itc_rev", json::array({typed("RUL"), typed("OTH")})},
           {"itc_net", taxes(credit)},
           {"itc_inelg", json::array({typed("RUL"), typed("OTH")})}};
    out["review"]
        = {{"shopStateCode", shop.stateCode.isEmpty() ? json(nullptr) : jtext(shop.stateCode)},
           {"counts", {{"derivedBills", derivedBills}, {"purchasesWithoutValidGstin", purchasesWithoutGstin}}}};
    return out;
}

} // namespace kestrova
