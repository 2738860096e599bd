/*
 * Lays a GSTR-1 reply out as named sheets of text cells, one sheet per section. gstr1Sheets takes
 * the summary from the review already read and has the other sheets built straight from the
 * reply's JSON. The sheet functions walk the nested lists and repeat the outer values on each row,
 * and those with tax columns end their rows through taxCells. Keys are read through helpers that
 * throw a ReadError, so a broken section fails the whole set.
 */
#include "models/gstr1_sheets.h"

#include "models/gst_json.h"

#include <nlohmann/json.hpp>

namespace {

using models::json;

// These titles and the keys below pair up by position. A change to one needs the same change in
// the other, and in gstSummarySheet, which writes its cells in this order by hand.
const QStringList taxTitles{QStringLiteral("Taxable value"), QStringLiteral("IGST"), QStringLiteral("CGST"),
                            QStringLiteral("SGST"), QStringLiteral("Cess")};
const char* const taxKeys[] = {"txval", "iamt", "camt", "samt", "csamt"};

QString amountText(Money amount)
{
    return amount.twoDecimalsText();
}

QString amountAt(const json& map, const char* key)
{
    return amountText(models::requireGstAmount(map, key));
}

// The tax cells of `detail`; a tax the section leaves out (a B2CL invoice has no CGST) is empty.
QStringList taxCells(const json& detail)
{
    QStringList cells;
    // A detail with only "txval" 100 and "iamt" 18 gives two filled cells and three empty ones, so
    // later cells stay under their titles. A key that is present must still hold a valid amount.
    for (const char* key : taxKeys)
        cells << (detail.contains(key) ? amountAt(detail, key) : QString());
    return cells;
}

QString textAt(const json& map, const char* key)
{
    return models::requireText(map, key);
}

NamedSheet b2bSheet(const json& reply)
{
    // Eight columns of its own and the five tax columns; each row below must supply its cells in
    // the same order.
    NamedSheet out{QStringLiteral("B2B"),
                   ReportSheet(QStringList{QStringLiteral("Buyer GSTIN"), QStringLiteral("Invoice number"),
                                           QStringLiteral("Invoice date"), QStringLiteral("Invoice value"),
                                           QStringLiteral("Place of supply"), QStringLiteral("Reverse charge"),
                                           QStringLiteral("Invoice type"), QStringLiteral("Rate")}
                               + taxTitles)};
    // One row per item, so an invoice with items at two rates takes two rows. Both carry the full
    // invoice value, and adding up that column would count it twice.
    for (const json& buyer : models::requireListAt(reply, "b2b"))
        for (const json& invoice : models::requireListAt(buyer, "inv"))
            for (const json& item : models::requireListAt(invoice, "itms")) {
                const json& detail = models::requireObjectAt(item, "itm_det");
                out.sheet.appendRow(QStringList{textAt(buyer, "ctin"), textAt(invoice, "inum"), textAt(invoice, "idt"),
                                                amountAt(invoice, "val"), textAt(invoice, "pos"),
                                                textAt(invoice, "rchrg"), textAt(invoice, "inv_typ"),
                                                models::gstNumberText(detail, "rt")}
                                    + taxCells(detail));
            }
    return out;
}

NamedSheet b2clSheet(const json& reply)
{
    NamedSheet out{
        QStringLiteral("B2CL"),
        ReportSheet(QStringList{QStringLiteral("Place of supply"), QStringLiteral("Invoice number"),
                                QStringLiteral("Invoice date"), QStringLiteral("Invoice value"), QStringLiteral("Rate")}
                    + taxTitles)};
    // Invoices are grouped by place of supply here, so "pos" comes from the outer group and not
    // from the invoice as in B2B.
    for (const json& place : models::requireListAt(reply, "b2cl"))
        for (const json& invoice : models::requireListAt(place, "inv"))
            for (const json& item : models::requireListAt(invoice, "itms")) {
                const json& detail = models::requireObjectAt(item, "itm_det");
                out.sheet.appendRow(QStringList{textAt(place, "pos"), textAt(invoice, "inum"), textAt(invoice, "idt"),
                                                amountAt(invoice, "val"), models::gstNumberText(detail, "rt")}
                                    + taxCells(detail));
            }
    return out;
}

NamedSheet b2csSheet(const json& reply)
{
    NamedSheet out{QStringLiteral("B2CS"),
                   ReportSheet(QStringList{QStringLiteral("Supply type"), QStringLiteral("Place of supply"),
                                           QStringLiteral("Type"), QStringLiteral("Rate")}
                               + taxTitles)};
    // These rows hold their rate and taxes directly, with no "itm_det" object in between, so the
    // row itself goes to taxCells.
    for (const json& row : models::requireListAt(reply, "b2cs"))
        out.sheet.appendRow(QStringList{textAt(row, "sply_ty"), textAt(row, "pos"), textAt(row, "typ"),
                                        models::gstNumberText(row, "rt")}
                            + taxCells(row));
    return out;
}

NamedSheet nilSheet(const json& reply)
{
    NamedSheet out{QStringLiteral("Nil"),
                   ReportSheet({QStringLiteral("Supply type"), QStringLiteral("Nil rated"), QStringLiteral("Exempted"),
                                QStringLiteral("Non-GST")})};
    // The list sits one level down, in the "inv" of the "nil" object. All three amounts are
    // required in each row, unlike the tax cells, which may be empty.
    for (const json& row : models::requireListAt(models::requireObjectAt(reply, "nil"), "inv"))
        out.sheet.appendRow(
            {textAt(row, "sply_ty"), amountAt(row, "nil_amt"), amountAt(row, "expt_amt"), amountAt(row, "ngsup_amt")});
    return out;
}

// Serves both HSN sheets: `key` picks the list inside "hsn" and `name` becomes the sheet's name.
// Both lists must be there, since a missing one throws.
NamedSheet hsnSheet(const json& reply, const char* key, const QString& name)
{
    NamedSheet out{name,
                   ReportSheet(QStringList{QStringLiteral("No."), QStringLiteral("HSN"), QStringLiteral("Description"),
                                           QStringLiteral("Unit"), QStringLiteral("Quantity"), QStringLiteral("Rate")}
                               + taxTitles)};
    for (const json& row : models::requireListAt(models::requireObjectAt(reply, "hsn"), key))
        out.sheet.appendRow(QStringList{models::gstNumberText(row, "num"), textAt(row, "hsn_sc"), textAt(row, "desc"),
                                        textAt(row, "uqc"), models::gstNumberText(row, "qty"),
                                        models::gstNumberText(row, "rt")}
                            + taxCells(row));
    return out;
}

NamedSheet documentsSheet(const json& reply)
{
    NamedSheet out{QStringLiteral("Documents"),
                   ReportSheet({QStringLiteral("Document type"), QStringLiteral("From"), QStringLiteral("To"),
                                QStringLiteral("Total"), QStringLiteral("Cancelled"), QStringLiteral("Net issued")})};
    // One row per number range: a document type with two ranges repeats its name on two rows, and
    // one with an empty "docs" list gives none.
    for (const json& kind : models::requireListAt(models::requireObjectAt(reply, "doc_issue"), "doc_det"))
        for (const json& range : models::requireListAt(kind, "docs"))
            out.sheet.appendRow({textAt(kind, "doc_typ"), textAt(range, "from"), textAt(range, "to"),
                                 models::gstNumberText(range, "totnum"), models::gstNumberText(range, "cancel"),
                                 models::gstNumberText(range, "net_issue")});
    return out;
}

} // namespace

ReportSheet gstSummarySheet(const std::vector<GstSectionSums>& summary)
{
    // Two columns of its own and the five tax columns, filled from Money members already read, so
    // nothing here parses JSON.
    ReportSheet sheet(QStringList{QStringLiteral("Section"), QStringLiteral("Count")} + taxTitles);
    for (const GstSectionSums& row : summary)
        sheet.appendRow({gstSectionTitle(row.section), QString::number(row.count), amountText(row.taxableValue),
                         amountText(row.igst), amountText(row.cgst), amountText(row.sgst), amountText(row.cess)});
    return sheet;
}

// `review` must have been read from the same `reply`, or the summary would not belong to the
// sheets after it; nothing here compares the two. An empty section list still gives its sheet,
// with titles and no rows, so the result has the same eight sheets in the same order for any reply
// that can be read.
std::vector<NamedSheet> gstr1Sheets(const json& reply, const Gstr1Review& review)
{
    std::vector<NamedSheet> sheets;
    sheets.push_back({QStringLiteral("Summary"), gstSummarySheet(review.summary)});
    sheets.push_back(b2bSheet(reply));
    sheets.push_back(b2clSheet(reply));
    sheets.push_back(b2csSheet(reply));
    sheets.push_back(nilSheet(reply));
    sheets.push_back(hsnSheet(reply, "hsn_b2b", QStringLiteral("HSN B2B")));
    sheets.push_back(hsnSheet(reply, "hsn_b2c", QStringLiteral("HSN B2C")));
    sheets.push_back(documentsSheet(reply));
    return sheets;
}
