/*
 * Posts a new sale bill through the shared HttpClient directly instead of
 * ApiV1Service::postRequest, with the last argument asking for a quiet request.
 */
#include "services/sales_service.h"

#include "common/locator.h"
#include "services/api_v1/api_v1_service.h"
#include "services/api_v1/http_client.h"

QCoro::Task<api::Reply> SalesService::createSalesOrder(OrderInput bill, QString invoiceNum,
                                                       std::optional<api::ActionKey> key)
{
    // ApiV1Service only supplies the full address here.
    co_return co_await locator.get<api::HttpClient>().send("POST", ApiV1Service::requestUrl(path),
                                                           bill.toSaleOrderMap(invoiceNum), std::move(key), true);
}
