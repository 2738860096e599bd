/*
 * Builds the GSTR-1 JSON in one pass over the period's sales. Each bill that is not cancelled has
 * its rated lines summed per rate and put in one of three places: by buyer (b2b), as a large
 * inter-state invoice (b2cl), or in totals per supply type, place and rate (b2cs). Nil-rated value
 * and HSN totals are gathered line by line beside that. When the last bill is in, finish writes
 * the sections and adds a summary with the bills kept out of B2B, the derived ones and the counts.
 */
#include "gstr1.h"

#include "gst_sums.h"

#include <map>
#include <tuple>

namespace kestrova {

namespace {

constexpr qint64 kB2clAbovePaise = 100000 * kPaisePerRupee; // an inter-state B2C bill above ₹1,00,000
constexpr qsizetype kHsnDescriptionChars = 30;

json jq(const QString& text)
{
    return jtext(text);
}

// Rated lines summed per rate, in rate order; nil-rated lines go to the nil section instead.
std::map<double, TaxSums> byRate(const GstBill& bill)
{
    std::map<double, TaxSums> rates;
    // Lines share an entry only when their rates are exactly equal as doubles.
    for (const GstLine& line : bill.lines)
        if (line.tax.rate > 0)
            rates[line.tax.rate].add(line);
    return rates;
}

// Items are numbered from 1 in rate order. With interStateOnly the CGST and SGST keys are left out
// altogether, not written as zero.
json invoiceItems(const std::map<double, TaxSums>& rates, bool interStateOnly)
{
    json items = json::array();
    int number = 0;
    for (const auto& [rate, sums] : rates) {
        json detail{{"rt", rateJson(rate)}};
        if (interStateOnly) {
            detail["txval"] = amountJson(sums.txval);
            detail["iamt"] = amountJson(sums.iamt);
            detail["csamt"] = amountJson(sums.csamt);
        } else {
            sums.writeTo(detail);
        }
        items.push_back({{"num", ++number}, {"itm_det", std::move(detail)}});
    }
    return items;
}

struct HsnRow {
    QString description;
    qint64 quantity = 0;
    TaxSums sums;
};
using HsnKey = std::tuple<QString, QString, double>; // HSN code, unit, rate

// Rows are numbered in key order: HSN code, then unit, then rate. One code sold at two rates
// therefore gives two rows.
json hsnRows(const std::map<HsnKey, HsnRow>& rows)
{
    json list = json::array();
    int number = 0;
    for (const auto& [key, row] : rows) {
        json entry{{"num", ++number},
                   {"hsn_sc", jq(std::get<0>(key))},
                   {"desc", jq(row.description.left(kHsnDescriptionChars))},
                   {"uqc", jq(std::get<1>(key))},
                   {"qty", row.quantity},
                   {"rt", rateJson(std::get<2>(key))}};
        row.sums.writeTo(entry);
        list.push_back(std::move(entry));
    }
    return list;
}

// Takes the bills in the order they were made, as the first and last invoice numbers come from
// that order. finish changes nothing in the builder.
class Gstr1Builder {
public:
    void add(const GstBill& bill)
    {
        // Counting comes before the test for cancelled bills, so these still belong to the
        // document total and may be the first or last number, but add no amounts and no notes.
        ++m_documents;
        if (m_documents == 1)
            m_firstInvoice = bill.invoiceNumber;
        m_lastInvoice = bill.invoiceNumber;
        if (bill.cancelled) {
            ++m_cancelled;
            return;
        }
        noteReview(bill);
        const bool b2b = bill.registered;
        const std::map<double, TaxSums> rates = byRate(bill);
        TaxSums billSums;
        for (const auto& [rate, sums] : rates)
            billSums.add(sums);
        // A bill with nil-rated lines only, or with no lines, gets no invoice entry; its value
        // shows up in the nil section alone.
        if (!rates.empty()) {
            if (b2b) {
                // The value is the bill's whole total while the items hold rated lines only, so on
                // a mixed bill it can exceed the sum of the items.
                m_b2b[bill.buyerGstin].push_back({{"inum", jq(bill.invoiceNumber)},
                                                  {"idt", jq(invoiceDate(bill.createdMs))},
                                                  {"val", amountJson(bill.totalPaise)},
                                                  {"pos", jq(bill.placeOfSupply)},
                                                  {"rchrg", "N"},
                                                  {"inv_typ", "R"},
                                                  {"itms", invoiceItems(rates, false)}});
                ++m_b2bInvoices;
                m_b2bSums.add(billSums);
            } else if (bill.interState && bill.totalPaise > kB2clAbovePaise) {
                // The limit itself is not above the limit: an inter-state bill of exactly
                // ₹1,00,000 goes to b2cs.
                m_b2cl[bill.placeOfSupply].push_back({{"inum", jq(bill.invoiceNumber)},
                                                      {"idt", jq(invoiceDate(bill.createdMs))},
                                                      {"val", amountJson(bill.totalPaise)},
                                                      {"itms", invoiceItems(rates, true)}});
                ++m_b2clInvoices;
                m_b2clSums.add(billSums);
            } else {
                const QString supply = bill.interState ? QStringLiteral("INTER") : QStringLiteral("INTRA");
                // Only totals are kept here, so the invoice number is lost and bills of the same
                // supply type, place and rate merge.
                for (const auto& [rate, sums] : rates)
                    m_b2cs[{supply, bill.placeOfSupply, rate}].add(sums);
            }
        }
        // Runs for every bill that is not cancelled, whichever section it went to. A nil-rated
        // line with an HSN code counts twice on purpose: in the nil section and in an HSN row at
        // rate 0.
        for (const GstLine& line : bill.lines) {
            if (line.tax.rate <= 0)
                m_nil[nilSupplyType(b2b, bill.interState)] += line.tax.taxablePaise;
            // Lines without a code are missing from the HSN tables, so the HSN totals can be lower
            // than those of the other sections; linesWithoutHsn tells how many there are.
            if (line.hsnCode.isEmpty())
                continue;
            // A missing unit is filed as OTH before the lookup, so such lines share a row with
            // those that say OTH themselves.
            HsnRow& row = (b2b ? m_hsnB2b : m_hsnB2c)[{
                line.hsnCode, line.uqc.isEmpty() ? QStringLiteral("OTH") : line.uqc, line.tax.rate}];
            // The first description that is not empty stays, even if later lines of the same key
            // name another product.
            if (row.description.isEmpty())
                row.description = line.description;
            row.quantity += line.quantity;
            row.sums.add(line);
        }
    }

    json finish(const Shop& shop, const ReturnPeriod& period) const
    {
        json out;
        out["gstin"] = shop.gstin.isEmpty() ? json(nullptr) : jq(shop.gstin);
        out["fp"] = jq(period.fp);
        json b2b = json::array();
        for (const auto& [ctin, invoices] : m_b2b)
            b2b.push_back({{"ctin", jq(ctin)}, {"inv", invoices}});
        out["b2b"] = std::move(b2b);
        json b2cl = json::array();
        for (const auto& [pos, invoices] : m_b2cl)
            b2cl.push_back({{"pos", jq(pos)}, {"inv", invoices}});
        out["b2cl"] = std::move(b2cl);
        json b2cs = json::array();
        TaxSums b2csSums;
        for (const auto& [key, sums] : m_b2cs) {
            json row{{"sply_ty", jq(std::get<0>(key))},
                     {"pos", jq(std::get<1>(key))},
                     {"typ", "OE"},
                     {"rt", rateJson(std::get<2>(key))}};
            sums.writeTo(row);
            b2cs.push_back(std::move(row));
            b2csSums.add(sums);
        }
        out["b2cs"] = std::move(b2cs);
        json nilRows = json::array();
        qint64 nilPaise = 0;
        // The list sets the order of the rows, and a supply type without nil-rated lines gets no
        // row. Its names must match those of nilSupplyType, or the amounts would be left out.
        for (const char* supply : {"INTRB2B", "INTRAB2B", "INTRB2C", "INTRAB2C"}) {
            const auto found = m_nil.find(QString::fromLatin1(supply));
            if (found == m_nil.end())
                continue;
            nilRows.push_back(
                {{"sply_ty", supply}, {"expt_amt", 0}, {"nil_amt", amountJson(found->second)}, {"ngsup_amt", 0}});
            nilPaise += found->second;
        }
        out["nil"] = {{"inv", std::move(nilRows)}};
        out["hsn"] = {{"hsn_b2b", hsnRows(m_hsnB2b)}, {"hsn_b2c", hsnRows(m_hsnB2c)}};
        json docs = json::array();
        // With 10 bills of which 2 are cancelled, totnum is 10, cancel 2 and net_issue 8. A period
        // without bills leaves docs an empty list.
        if (m_documents > 0)
            docs.push_back({{"num", 1},
                            {"from", jq(m_firstInvoice)},
                            {"to", jq(m_lastInvoice)},
                            {"totnum", m_documents},
                            {"cancel", m_cancelled},
                            {"net_issue", m_documents - m_cancelled}});
        out["doc_issue"] = {
            {"doc_det", json::array({{{"doc_num", 1}, {"doc_typ", "Invoices for outward supply"}, {"docs", docs}}})}};
        // Comes last because the summary counts the rows of the b2cs and nil sections already in
        // out.
        out["review"] = review(shop, period, b2csSums, nilPaise, out);
        return out;
    }

private:
    static QString nilSupplyType(bool b2b, bool interState)
    {
        return QString::fromLatin1(interState ? (b2b ? "INTRB2B" : "INTRB2C") : (b2b ? "INTRAB2B" : "INTRAB2C"));
    }

    void noteReview(const GstBill& bill)
    {
        // Counts lines of buyers without a GSTIN too, though a missing code keeps only bills with
        // a GSTIN out of B2B.
        m_linesWithoutHsn += bill.linesWithoutHsn;
        if (!bill.b2bBars.empty()) {
            json reasons = json::array();
            for (const B2bBar& bar : bill.b2bBars) {
                reasons.push_back({{"code", jq(bar.code)}, {"message", jq(bar.message)}});
                // A bill has at most one bar with this code, so this counts bills.
                if (bar.code == QLatin1String("gstin"))
                    ++m_wrongGstin;
            }
            m_outOfB2b.push_back({{"inum", jq(bill.invoiceNumber)},
                                  {"idt", jq(invoiceDate(bill.createdMs))},
                                  {"gstin", jq(bill.buyerGstin)},
                                  {"reasons", std::move(reasons)}});
        }
        if (!bill.derived.isEmpty()) {
            json what = json::array();
            for (const QString& item : bill.derived)
                what.push_back(jq(item));
            m_derived.push_back({{"inum", jq(bill.invoiceNumber)},
                                 {"idt", jq(invoiceDate(bill.createdMs))},
                                 {"what", std::move(what)}});
        }
    }

    static json section(const char* name, qint64 count, const TaxSums& sums)
    {
        json row{{"section", name}, {"count", count}};
        sums.writeTo(row);
        return row;
    }

    json review(const Shop& shop, const ReturnPeriod& period, const TaxSums& b2csSums, qint64 nilPaise,
                const json& sections) const
    {
        // Nil-rated sales carry no tax, so only the taxable value is set.
        TaxSums nil;
        nil.txval = nilPaise;
        auto hsnSums = [](const std::map<HsnKey, HsnRow>& rows) {
            TaxSums sums;
            for (const auto& [key, row] : rows)
                sums.add(row.sums);
            return sums;
        };
        const json summary = json::array({
            section("b2b", m_b2bInvoices, m_b2bSums),
            section("b2cl", m_b2clInvoices, m_b2clSums),
            section("b2cs", qint64(sections["b2cs"].size()), b2csSums),
            section("nil", qint64(sections["nil"]["inv"].size()), nil),
            section("hsn_b2b", qint64(m_hsnB2b.size()), hsnSums(m_hsnB2b)),
            section("hsn_b2c", qint64(m_hsnB2c.size()), hsnSums(m_hsnB2c)),
            section("doc_issue", m_documents, {}),
        });
        // toMs is the first moment after the period, so one millisecond less gives the last day:
        // 31-03 and not 01-04.
        return {{"shopStateCode", shop.stateCode.isEmpty() ? json(nullptr) : jq(shop.stateCode)},
                {"from", jq(invoiceDate(period.fromMs))},
                {"to", jq(invoiceDate(period.toMs - 1))},
                {"summary", summary},
                {"outOfB2b", m_outOfB2b},
                {"derived", m_derived},
                {"counts",
                 {{"documents", m_documents},
                  {"cancelled", m_cancelled},
                  {"unregisteredForWrongGstin", m_wrongGstin},
                  {"derivedBills", qint64(m_derived.size())},
                  {"linesWithoutHsn", m_linesWithoutHsn}}}};
    }

    // The maps are sorted by key, so the order of sections does not depend on the order of bills;
    // only invoices under one key keep the order in which they came.
    std::map<QString, json> m_b2b, m_b2cl; // invoices by buyer GSTIN, by place of supply
    std::map<std::tuple<QString, QString, double>, TaxSums> m_b2cs; // by supply type, place, rate
    std::map<QString, qint64> m_nil; // by supply type
    std::map<HsnKey, HsnRow> m_hsnB2b, m_hsnB2c;
    qint64 m_documents = 0, m_cancelled = 0, m_b2bInvoices = 0, m_b2clInvoices = 0;
    TaxSums m_b2bSums, m_b2clSums;
    QString m_firstInvoice, m_lastInvoice;
    // Started as arrays so that a period without entries gives [] and not null.
    json m_outOfB2b = json::array(), m_derived = json::array();
    qint64 m_wrongGstin = 0, m_linesWithoutHsn = 0;
};

} // namespace

json gstr1(const Shop& shop, const ReturnPeriod& period)
{
    Gstr1Builder builder;
    // The bill is reused for the next one, so add copies what it needs and keeps no reference to
    // it.
    eachSale(shop, period, [&](const GstBill& bill) { builder.add(bill); });
    return builder.finish(shop, period);
}

} // namespace kestrova
