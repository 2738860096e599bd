#pragma once
#include "models/product.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct Party;

// One bill line; the line's product carries the prices and GST figures used for it.
struct OrderItemInput {
    int quantity = 1;
    ProductRef product;
};

// A bill's lines. Shared: a resumed entry screen edits the very list parked in the store.
using OrderItemList = std::shared_ptr<std::vector<OrderItemInput>>;

// A bill in progress, shared by reference between the entry screen, the store, the billing list and checkout.
struct OrderInput {
    std::optional<QString> id; // a sale bill's key once parked; "-1" on purchase bills
    OrderItemList orderItems;
    std::optional<QString> modeOfPayment;
    std::shared_ptr<Party> party;
    std::optional<QString> reciverName;
    std::optional<QString> businessName;
    std::optional<QString> businessAddress;
    std::optional<QString> gst;
    std::optional<QString> tableNo; // "-1": no table
};

using OrderInputRef = std::shared_ptr<OrderInput>;
