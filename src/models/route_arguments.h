#pragma once
#include "models/input/order_input.h"
#include "models/order_type.h"

#include <vector>

// Argument records of routes, handed unchanged to the screen they open.

// "/search-product-list-screen": browse (home) or pick units for a bill (sale and purchase entry).
struct ProductListPageArgs {
    bool selectionMode = false;
    OrderType orderType = OrderType::sale;
    std::vector<OrderItemInput> orderItems; // the caller's bill lines, for their stock figures
};
