/*
 * Follows a report's input on its way into a request: first the map with its dates converted in
 * several time zones, then the text forms of the types, and last the targets that ReportService
 * really sends to a scripted server. The zone is pinned wherever dates are converted, because the
 * start depends on it and the result would otherwise change with the machine.
 */
#include "models/input/report_input.h"
#include "services/report_service.h"
#include "support/core/await_task.h"
#include "support/core/pinned_time_zone.h"
#include "support/core/scripted_client_test.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using models::json;

namespace {

// The map is compared as dumped text, so the order of the keys counts too: start_date stands
// before end_date, which is not alphabetical.
struct QueryCase {
    const char* zone;
    QDate start;
    QDate end;
    ReportType type;
    const char* expected; // the map as compact JSON
};

class ReportInputToMap : public ::testing::TestWithParam<QueryCase> {};

} // namespace

TEST_P(ReportInputToMap, StartInUtcEndAtTheLastLocalSecond)
{
    const QueryCase& query = GetParam();
    // Has to be in place before toMap converts the dates.
    const PinnedTimeZone zone(query.zone);
    const ReportInput input{.startDate = query.start, .endDate = query.end, .type = query.type};
    EXPECT_EQ(input.toMap().dump(), query.expected);
}

// The start is local midnight written in UTC: 1 May in Kolkata, at +05:30, becomes 18:30 on 30
// April, and 31 December in New York, at -05:00, becomes 05:00 the same day. The end stays in
// local time, at 23:59:59 of the last day, and so has no Z. The UTC case also has a range of a
// single day, which still spans it from the first second to the last.
INSTANTIATE_TEST_SUITE_P(
    Zones, ReportInputToMap,
    ::testing::Values(
        QueryCase{"Asia/Kolkata",
                  {2024, 5, 1},
                  {2024, 5, 3},
                  ReportType::sale,
                  R"({"start_date":"2024-04-30T18:30:00.000Z","end_date":"2024-05-03T23:59:59.000","type":"sale"})"},
        QueryCase{
            "UTC",
            {2024, 1, 31},
            {2024, 1, 31},
            ReportType::purchase,
            R"({"start_date":"2024-01-31T00:00:00.000Z","end_date":"2024-01-31T23:59:59.000","type":"purchase"})"},
        QueryCase{
            "America/New_York",
            {2024, 12, 31},
            {2025, 1, 1},
            ReportType::expense,
            R"({"start_date":"2024-12-31T05:00:00.000Z","end_date":"2025-01-01T23:59:59.000","type":"expense"})"}));

TEST(ReportInput, AbsentValuesAreNullInTheirPlaces)
{
    // A missing value keeps its key with null; the key is not dropped.
    EXPECT_EQ(ReportInput{}.toMap().dump(), R"({"start_date":null,"end_date":null,"type":null})");
    EXPECT_EQ(ReportInput{.type = ReportType::stock}.toMap().dump(),
              R"({"start_date":null,"end_date":null,"type":"stock"})");
}

TEST(ReportTypeText, NamesAndTextFormsReadBack)
{
    for (ReportType type : {ReportType::sale, ReportType::purchase, ReportType::expense, ReportType::stock}) {
        // The text form is the name behind the prefix "ReportType.", and only that form reads
        // back; the bare name below gives nothing.
        EXPECT_EQ(reportTypeText(type), "ReportType." + reportTypeName(type));
        EXPECT_EQ(reportTypeFromText(reportTypeText(type)), type);
    }
    EXPECT_EQ(reportTypeFromText("sale"), std::nullopt);
}

using ReportServiceTest = ScriptedClientTest;

TEST_F(ReportServiceTest, AllReportSendsTheThreeKeysInOrder)
{
    const PinnedTimeZone zone("Asia/Kolkata");
    server.answer("/api/v1/report", {200, R"({"sales":[]})"});
    const api::Reply reply = awaitTask(ReportService().getAllReport(
        {.startDate = QDate(2024, 5, 1), .endDate = QDate(2024, 5, 3), .type = ReportType::sale}));
    EXPECT_EQ(reply.body.dump(), R"({"sales":[]})");
    // Stops here if nothing arrived, because front() needs an entry.
    ASSERT_EQ(server.received().size(), 1);
    const QByteArray target = server.received().front().target;
    EXPECT_EQ(server.received().front().method, "GET");
    const QUrl url(QString::fromUtf8(target));
    EXPECT_EQ(url.path(), "/api/v1/report");
    // Decoded first, so that escapes in the target do not matter, and compared as a list, so that
    // the order does.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    const QList<QPair<QString, QString>> expected{
        {"start_date", "2024-04-30T18:30:00.000Z"}, {"end_date", "2024-05-03T23:59:59.000"}, {"type", "sale"}};
    EXPECT_EQ(items, expected);
}

TEST_F(ReportServiceTest, StockReportSendsOnlyTheTypeReportQuery)
{
    server.answer("/api/v1/report?type=report", {200, R"({"inventories":[]})"});
    // Takes no input, so neither dates nor a type of report can reach the target.
    awaitTask(ReportService().getStockReport());
    EXPECT_EQ(server.receivedTargets(), QStringList{"/api/v1/report?type=report"});
}
