#pragma once
#include "models/order_type.h"
#include "services/api_v1/reply.h"
#include "stores/outbox_rules.h"

#include <QString>
#include <qcoro/qcorotask.h>

// New sale and purchase orders on the web service, sent as they were built: from checkout, and again
// from the outbox. Fails with api::RequestFailure and shows no notice of its own (a quiet request):
// the caller tells what the failure means.
class NewOrderService {
public:
    // "/salesOrder/new" or "/purchaseOrder/new".
    static QString pathOf(OrderType kind);

    // POST the order's body to its path under its "Idempotency-Key".
    QCoro::Task<api::Reply> send(OutboxEntry order);
};
