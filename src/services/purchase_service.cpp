#include "services/purchase_service.h"

#include "services/api_v1/api_v1_service.h"

QCoro::Task<api::Reply> PurchaseService::createPurchaseOrder(OrderInput bill, QString invoiceNum,
                                                             std::optional<api::ActionKey> key)
{
    co_return co_await ApiV1Service().postRequest(path, bill.toPurchaseOrderMap(invoiceNum), std::nullopt,
                                                  std::move(key));
}
