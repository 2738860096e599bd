#pragma once
#include "models/online_order.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

// Accepts or rejects a whole online order (every line); the web service sets the lines' status.
// Fails like OrderServices.
class OrderStatus {
public:
    // GET "/myorders/acceptall/<id>": the orders as they stand afterwards.
    QCoro::Task<std::vector<OnlineOrder>> orderAcceptAll(QString id);
    // GET "/myorders/rejectall/<id>".
    QCoro::Task<std::vector<OnlineOrder>> orderRejectAll(QString id);
};
