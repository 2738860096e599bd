#pragma once
#include "models/online_order.h"

#include <qcoro/qcorotask.h>
#include <vector>

// Reads the orders customers placed online. Fails with api::RequestFailure after the error hook
// has shown its notice, or with models::ReadError when the reply is not an array of orders.
class OrderServices {
public:
    // GET "/myorders": the orders in the reply's order.
    QCoro::Task<std::vector<OnlineOrder>> orderHistory();
};
