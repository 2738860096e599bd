#pragma once
#include "common/action_key.h"
#include "models/input/order_input.h"
#include "services/api_v1/reply.h"

#include <QString>
#include <qcoro/qcorotask.h>

// New sale orders on the web service. Fails with api::RequestFailure and shows no
// notice of its own (a quiet request): the caller tells what the failure means.
class SalesService {
public:
    static inline const QString path = QStringLiteral("/salesOrder/new");

    // POST "/salesOrder/new" with OrderInput::toSaleOrderMap; `key` when the request retries an earlier one.
    QCoro::Task<api::Reply> createSalesOrder(OrderInput bill, QString invoiceNum,
                                             std::optional<api::ActionKey> key = std::nullopt);
};
