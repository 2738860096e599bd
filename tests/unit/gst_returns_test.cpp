/*
 * Checks what is made of the server's GSTR-1 reply: the review shown to the user, the JSON file
 * and the workbook sheets. The tests start from one sample reply text, parse it and compare the
 * rows and lines built from it as plain text. Reading is strict, so one broken value fails the
 * whole review. The last test covers the other direction, the query that asks the server for a
 * period.
 */
#include "models/gst_json.h"
#include "models/gstr1_file.h"
#include "models/gstr1_review.h"
#include "models/gstr1_sheets.h"
#include "models/input/gst_period.h"
#include "support/core/gstr1_reply.h"
#include "support/core/sheet_rows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

namespace {

using Rows = std::vector<QStringList>;

// Parses the sample anew on each call, so a test can break its own copy without touching the
// others.
json reply()
{
    return json::parse(gstr1ReplyText);
}

// The result refers into the given vector, which must therefore outlive it. An unknown name throws
// with that name, so the test fails with a clear reason.
const NamedSheet& sheetNamed(const std::vector<NamedSheet>& sheets, const QString& name)
{
    for (const NamedSheet& sheet : sheets)
        if (sheet.name == name)
            return sheet;
    throw std::runtime_error("no sheet " + name.toStdString());
}

} // namespace

TEST(GstReturns, AnAmountIsReadFromTheDecimalTextTheServerWrote)
{
    // Amounts are kept as whole paise, so 100.5 becomes 10050. Text that cannot be written exactly
    // in paise is refused, not rounded.
    const struct {
        const char* value;
        std::optional<qint64> paise; // none: refused
    } cases[] = {
        {"18", 1800},
        {"100.5", 10050},
        {"0.07", 7},
        {"0.29", 29}, // 0.29 * 100 is 28.999999999999996 as a double
        {"1234567.89", 123456789},
        {"18.0", 1800},
        {"-2.5", -250},
        {"0.125", std::nullopt}, // three decimals are no amount of a return
        {"1e30", std::nullopt},
        {"\"18\"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        // The value is pasted in as raw JSON, so "\"18\"" becomes a JSON string and null a JSON
        // null; both are refused although the key is there.
        const json row = json::parse(std::string(R"({"txval":)") + c.value + "}");
        if (c.paise)
            EXPECT_EQ(models::requireGstAmount(row, "txval").paise(), *c.paise) << c.value;
        else
            EXPECT_THROW(models::requireGstAmount(row, "txval"), models::ReadError) << c.value;
    }
    EXPECT_THROW(models::requireGstAmount(json::object(), "txval"), models::ReadError);
}

TEST(GstReturns, TheReviewGivesTheSummaryAndTheBillsToLookAt)
{
    const Gstr1Review review = Gstr1Review::fromMap(reply());
    EXPECT_EQ(review.gstin, "27AAPFU0939F1ZV");
    EXPECT_EQ(review.period, "122026");
    EXPECT_EQ(review.from, "01-12-2026");
    EXPECT_EQ(review.to, "31-12-2026");
    // The B2B row adds up both rates of the one invoice: 200.09 + 100.00 is 300.09, CGST 5.01 +
    // 0.13 is 5.14 and SGST 5.01 + 0.12 is 5.13. Its count is still 1.
    EXPECT_EQ(rowsOf(gstSummarySheet(review.summary)),
              (Rows{{"B2B", "1", "300.09", "0.00", "5.14", "5.13", "0.00"},
                    {"B2C large", "1", "100000.00", "18000.00", "0.00", "0.00", "0.00"},
                    {"B2C small", "1", "1200.50", "0.00", "108.05", "108.05", "0.00"},
                    {"Nil rated", "1", "90.75", "0.00", "0.00", "0.00", "0.00"},
                    {"HSN rows (B2B)", "1", "200.09", "0.00", "5.01", "5.01", "0.00"},
                    {"HSN rows (B2C)", "1", "100000.00", "18000.00", "0.00", "0.00", "0.00"},
                    {"Documents", "10", "0.00", "0.00", "0.00", "0.00", "0.00"}}));
    EXPECT_EQ(gstSummarySheet(review.summary).titles(),
              QStringList({"Section", "Count", "Taxable value", "IGST", "CGST", "SGST", "Cess"}));
    // Every reason gets a line of its own that repeats the bill's number and date.
    EXPECT_EQ(keptOutOfB2bLines(review.keptOutOfB2b),
              QStringList({"INV-005 of 18-12-2026: Check the GSTIN: its check character should be O",
                           "INV-005 of 18-12-2026: A line has no HSN code"}));
    // Unlike the reasons above, everything derived for this bill stands on one line, parted by a
    // semicolon.
    EXPECT_EQ(derivedBillLines(review.derived),
              QStringList({"OLD-010 of 20-12-2026: rate and tax from the lines' GST texts; place of supply: the "
                           "shop's state"}));
}

TEST(GstReturns, ABrokenReviewFailsTheWholeReply)
{
    // Each function damages a single place and leaves the rest of the reply valid, so the throw
    // can only come from that place.
    const struct {
        const char* name;
        std::function<void(json&)> breakIt;
    } cases[] = {
        {"no review", [](json& body) { body.erase("review"); }},
        {"an amount of three decimals", [](json& body) { body["review"]["summary"][2]["camt"] = 108.055; }},
        {"a count as text", [](json& body) { body["review"]["summary"][0]["count"] = "1"; }},
        {"a reason without words", [](json& body) { body["review"]["outOfB2b"][0]["reasons"][0].erase("message"); }},
        {"derived as text", [](json& body) { body["review"]["derived"][0]["what"] = "rate"; }},
        {"no period", [](json& body) { body.erase("fp"); }},
    };
    for (const auto& c : cases) {
        json body = reply();
        c.breakIt(body);
        EXPECT_THROW(Gstr1Review::fromMap(body), models::ReadError) << c.name;
    }
    json withoutGstin = reply();
    // A null GSTIN is no broken reply, unlike the missing period above: it is read as an empty
    // text.
    withoutGstin["gstin"] = nullptr;
    EXPECT_EQ(Gstr1Review::fromMap(withoutGstin).gstin, "");
}

TEST(GstReturns, TheFileIsTheReplyWithoutTheReviewByteForByte)
{
    const QByteArray file = gstr1FileBytes(reply());
    // Comparing bytes also notices a number written in another form, such as 18 for 18.0, which a
    // comparison of parsed JSON would treat as equal.
    EXPECT_EQ(file, gstr1FileTextOf(gstr1ReplyText));
    EXPECT_FALSE(file.contains("review"));
    EXPECT_EQ(gstr1FileName("27AAPFU0939F1ZV", "122026"), "GSTR1_27AAPFU0939F1ZV_122026.json");
}

TEST(GstReturns, TheWorkbookHasOneSheetPerSectionWithEveryRow)
{
    const json body = reply();
    const std::vector<NamedSheet> sheets = gstr1Sheets(body, Gstr1Review::fromMap(body));
    QStringList names;
    for (const NamedSheet& sheet : sheets)
        names << sheet.name;
    EXPECT_EQ(names, QStringList({"Summary", "B2B", "B2CL", "B2CS", "Nil", "HSN B2B", "HSN B2C", "Documents"}));
    // An invoice with two rates fills two rows that repeat its number, date and value. The 0.25
    // tax on 100.00 is split into 0.13 and 0.12, so here the two parts add up to the tax.
    EXPECT_EQ(rowsOf(sheetNamed(sheets, "B2B").sheet),
              (Rows{{"27AADCP1234H1ZO", "INV-001", "03-12-2026", "328.10", "27", "N", "R", "5", "200.09", "0.00",
                     "5.01", "5.01", "0.00"},
                    {"27AADCP1234H1ZO", "INV-001", "03-12-2026", "328.10", "27", "N", "R", "0.25", "100.00", "0.00",
                     "0.13", "0.12", "0.00"}}));
    EXPECT_EQ(rowsOf(sheetNamed(sheets, "B2CL").sheet),
              (Rows{{"29", "INV-003", "04-12-2026", "118000.00", "18", "100000.00", "18000.00", "", "", "0.00"}}));
    EXPECT_EQ(rowsOf(sheetNamed(sheets, "B2CS").sheet),
              (Rows{{"INTRA", "27", "OE", "18", "1200.50", "0.00", "108.05", "108.05", "0.00"}}));
    EXPECT_EQ(rowsOf(sheetNamed(sheets, "Nil").sheet), (Rows{{"INTRAB2C", "90.75", "0.00", "0.00"}}));
    EXPECT_EQ(rowsOf(sheetNamed(sheets, "HSN B2C").sheet),
              (Rows{{"1", "8528", "LED TV", "NOS", "2", "18", "100000.00", "18000.00", "0.00", "0.00", "0.00"}}));
    EXPECT_EQ(rowsOf(sheetNamed(sheets, "Documents").sheet),
              (Rows{{"Invoices for outward supply", "INV-001", "OLD-010", "10", "1", "9"}}));
    // One row for each of the seven summary sections checked in the review test.
    EXPECT_EQ(sheetNamed(sheets, "Summary").sheet.rowCount(), 7);
}

TEST(GstReturns, ThePeriodAsksForTheMonthOrTheQuarterOfItsFinancialYear)
{
    using Query = std::vector<std::pair<QString, QString>>;
    // The period is the month in two digits followed by the year, so April 2026 gives 042026.
    // January 2027 lies in quarter 4 because the financial year starts in April. A quarter is
    // added after the period and does not replace it.
    const struct {
        GstPeriod period;
        Query query;
    } cases[] = {
        {{.month = 4, .year = 2026, .quarter = std::nullopt}, Query{{"period", "042026"}}},
        {{.month = 12, .year = 2026, .quarter = std::nullopt}, Query{{"period", "122026"}}},
        {{.month = 1, .year = 2027, .quarter = 4}, Query{{"period", "012027"}, {"quarter", "4"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.period.query(), c.query) << c.period.month;
    EXPECT_EQ(gstPeriodChoices(), QStringList({"Month", "Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4"}));
}
