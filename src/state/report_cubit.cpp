/*
 * Fetches one report and publishes it as a view with a single list filled. The report type decides
 * both the request and the key under which the reply holds its list. Reading happens inside the
 * guarded coroutine, so a malformed reply ends in the same error state as a failed request.
 */
#include "state/report_cubit.h"

#include "services/report_service.h"

namespace {

// The list under `key` of the reply's object; a missing key reads as null, which no list reader takes.
const models::json& listOf(const api::Reply& reply, const char* key)
{
    // Static because a reference to it is returned. Otherwise the result points into the reply,
    // which must outlive it.
    static const models::json missing;
    const models::json& body = models::requireObject(reply.body, "the report");
    const auto found = body.find(key);
    return found == body.end() ? missing : *found;
}

} // namespace

QCoro::Task<> ReportCubit::getReport(ReportInput input)
{
    // Returns before loading is published, so the state stays unchanged.
    if (!input.type)
        co_return;
    publish(ReportLoading{});
    co_await guarded("report", _loadReport(*input.type, std::move(input)),
                   [](const std::exception& failure) { return ReportError{api::messageOf(failure)}; });
}

QCoro::Task<> ReportCubit::_loadReport(ReportType type, ReportInput input)
{
    ReportService service;
    // Stock takes no input; the other types share one request. The choice is made outside the
    // co_await.
    auto request = type == ReportType::stock ? service.getStockReport() : service.getAllReport(input);
    const api::Reply reply = co_await whileAlive(std::move(request));
    switch (type) {
    case ReportType::sale:
        _emitSalesReport(reply);
        break;
    case ReportType::purchase:
        _emitPurchaseReport(reply);
        break;
    case ReportType::expense:
        _emitExpenseReport(reply);
        break;
    case ReportType::stock:
        _emitStockReport(reply);
        break;
    }
}

void ReportCubit::_emitSalesReport(const api::Reply& reply)
{
    // The list is read before publish runs, so a refused element throws without a partial view
    // appearing.
    publish(ReportsView{.orders = std::make_shared<const std::vector<Order>>(readOrderList(listOf(reply, "sales")))});
}

void ReportCubit::_emitPurchaseReport(const api::Reply& reply)
{
    publish(
        ReportsView{.orders = std::make_shared<const std::vector<Order>>(readOrderList(listOf(reply, "purchase")))});
}

void ReportCubit::_emitExpenseReport(const api::Reply& reply)
{
    publish(ReportsView{.expenses = readExpenseList(listOf(reply, "expense"))});
}

void ReportCubit::_emitStockReport(const api::Reply& reply)
{
    publish(ReportsView{.products = readProductList(listOf(reply, "inventories"))});
}
