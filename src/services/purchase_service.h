#pragma once
#include "common/action_key.h"
#include "models/input/order_input.h"
#include "services/api_v1/reply.h"

#include <QString>
#include <qcoro/qcorotask.h>

// New purchase orders on the web service. Fails with api::RequestFailure and shows no
// notice of its own (a quiet request): the caller tells what the failure means.
class PurchaseService {
public:
    static inline const QString path = QStringLiteral("/purchaseOrder/new");

    // POST "/purchaseOrder/new" with OrderInput::toPurchaseOrderMap; `key` when the request retries an earlier one.
    QCoro::Task<api::Reply> createPurchaseOrder(OrderInput bill, QString invoiceNum,
                                                std::optional<api::ActionKey> key = std::nullopt);
};
