/*
 * Requests reports from the web service and returns the raw replies. The general report takes its
 * query from the input's map, the stock report uses a fixed one.
 */
#include "services/report_service.h"

#include "conventions/json_text.h"
#include "services/api_v1/api_v1_service.h"

namespace {

// The input's map as query parameters, in its order; a null value is not sent.
ApiV1Service::QueryParameters queryOf(const ReportInput& input)
{
    ApiV1Service::QueryParameters query;
    // The map needs a name because items() only refers to it; a temporary could be gone before the
    // loop runs.
    const models::json map = input.toMap();
    for (const auto& [key, value] : map.items())
        if (!value.is_null())
            query.emplace_back(QString::fromStdString(key), conventions::jsonText(value));
    return query;
}

} // namespace

QCoro::Task<api::Reply> ReportService::getAllReport(ReportInput input)
{
    ApiV1Service::QueryParameters query = queryOf(input);
    co_return co_await ApiV1Service().getRequest(QStringLiteral("/report"), std::move(query));
}

QCoro::Task<api::Reply> ReportService::getStockReport()
{
    co_return co_await ApiV1Service().getRequest(QStringLiteral("/report?type=report"));
}
