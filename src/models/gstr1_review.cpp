/*
 * Turns a GSTR-1 reply into the figures and texts the till shows. Gstr1Review::fromMap takes the
 * GSTIN and period from the reply itself and the rest from its "review" object, with small helpers
 * for the nested rows. The line functions then flatten the bills it read into display lines, which
 * share the opening that billTitle writes.
 */
#include "models/gstr1_review.h"

#include "models/gst_json.h"

#include <nlohmann/json.hpp>

namespace {

using models::json;

QStringList textsOf(const json& list)
{
    QStringList texts;
    for (const json& item : list) {
        // Tested first so that a wrong element is reported as a ReadError, like the other failures
        // of this read, and not as the JSON library's own type error.
        if (!item.is_string())
            throw models::ReadError("a list of texts holds something else");
        texts << QString::fromStdString(item.get<std::string>());
    }
    return texts;
}

GstSectionSums sectionOf(const json& row)
{
    return {.section = models::requireText(row, "section"),
            .count = models::requireInt(row, "count"),
            .taxableValue = models::requireGstAmount(row, "txval"),
            .igst = models::requireGstAmount(row, "iamt"),
            .cgst = models::requireGstAmount(row, "camt"),
            .sgst = models::requireGstAmount(row, "samt"),
            .cess = models::requireGstAmount(row, "csamt")};
}

BillKeptOutOfB2b keptOutOf(const json& bill)
{
    BillKeptOutOfB2b kept{.invoiceNumber = models::requireText(bill, "inum"),
                          .invoiceDate = models::requireText(bill, "idt"),
                          .gstin = models::requireText(bill, "gstin"),
                          .reasons = {}};
    // Only the "message" of each reason is kept. A bill with an empty list is still read, but
    // keptOutOfB2bLines then writes no line for it.
    for (const json& reason : models::requireListAt(bill, "reasons"))
        kept.reasons << models::requireText(reason, "message");
    return kept;
}

QString billTitle(const QString& invoiceNumber, const QString& invoiceDate)
{
    return invoiceNumber + QStringLiteral(" of ") + invoiceDate + QStringLiteral(": ");
}

} // namespace

Gstr1Review Gstr1Review::fromMap(const models::json& reply)
{
    const json& review = models::requireObjectAt(reply, "review");
    // Filled step by step and returned only at the end, so a read that throws part way leaves the
    // caller no half-filled review.
    Gstr1Review out;
    // A reply without the key gives an empty text here, while the "fp" below must be there.
    out.gstin = models::optionalText(reply, "gstin").value_or(QString());
    out.period = models::requireText(reply, "fp");
    out.from = models::requireText(review, "from");
    out.to = models::requireText(review, "to");
    for (const json& row : models::requireListAt(review, "summary"))
        out.summary.push_back(sectionOf(row));
    for (const json& bill : models::requireListAt(review, "outOfB2b"))
        out.keptOutOfB2b.push_back(keptOutOf(bill));
    for (const json& bill : models::requireListAt(review, "derived"))
        out.derived.push_back({.invoiceNumber = models::requireText(bill, "inum"),
                               .invoiceDate = models::requireText(bill, "idt"),
                               .what = textsOf(models::requireListAt(bill, "what"))});
    return out;
}

QString gstSectionTitle(const QString& section)
{
    static const std::vector<std::pair<QString, QString>> titles{
        {QStringLiteral("b2b"), QStringLiteral("B2B")},
        {QStringLiteral("b2cl"), QStringLiteral("B2C large")},
        {QStringLiteral("b2cs"), QStringLiteral("B2C small")},
        {QStringLiteral("nil"), QStringLiteral("Nil rated")},
        {QStringLiteral("hsn_b2b"), QStringLiteral("HSN rows (B2B)")},
        {QStringLiteral("hsn_b2c"), QStringLiteral("HSN rows (B2C)")},
        {QStringLiteral("doc_issue"), QStringLiteral("Documents")}};
    // An unknown section falls out of the loop and shows its raw key, so its sums stay visible in
    // the summary.
    for (const auto& [key, title] : titles)
        if (key == section)
            return title;
    return section;
}

QStringList keptOutOfB2bLines(const std::vector<BillKeptOutOfB2b>& bills)
{
    QStringList lines;
    // A bill with two reasons gives two lines with the same opening, so each line can be read on
    // its own.
    for (const BillKeptOutOfB2b& bill : bills)
        for (const QString& reason : bill.reasons)
            lines << billTitle(bill.invoiceNumber, bill.invoiceDate) + reason;
    return lines;
}

QStringList derivedBillLines(const std::vector<DerivedBill>& bills)
{
    QStringList lines;
    // A bill always gives one line here, its texts joined: "rate" and "tax" end it as "rate; tax".
    // With no texts, only the opening remains.
    for (const DerivedBill& bill : bills)
        lines << billTitle(bill.invoiceNumber, bill.invoiceDate) + bill.what.join(QStringLiteral("; "));
    return lines;
}
