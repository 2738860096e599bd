#pragma once
#include "common/action_key.h"
#include "models/json_reader.h"
#include "models/order_type.h"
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

    // The line of a new sale order: "price" (a double), "quantity", "product", then the product's
    // "saleCGST", "saleSGST", "baseSellingPrice" and "saleIGST" texts, "0" for "null".
    models::json toSaleMap() const;
    // The line of a new purchase order: "price" (the purchase price, a double), "quantity", "product".
    models::json toPurchaseMap() const;
};

// A bill's lines. Shared: a resumed entry screen edits the very list parked in the store.
using OrderItemList = std::shared_ptr<std::vector<OrderItemInput>>;

// How a bill went out as an order: a retry sends the same invoice number under the same key, so
// the web service stores the order at most once. A changed bill goes under a new key, and every key
// it went out under stays its own: an order the web service holds under one of them is this bill.
struct OrderSubmission {
    QString invoiceNumber;
    api::RetryKey key;
    std::vector<QByteArray> sentKeys; // oldest first

    // The key of sending `body` to `path` now, remembered among the bill's own.
    api::ActionKey keyFor(const QString& path, const models::json& body);
    // The number was another till's: the bill goes again as `fresh`, under a new key.
    void renumber(const QString& fresh);
};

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
    std::optional<QString> placeOfSupply; // a sale's two-digit state code; none: the shop's own state
    std::optional<QString> tableNo; // "-1": no table
    std::optional<OrderSubmission> submission; // set once the bill has been sent

    // The body of POST "/salesOrder/new": "orderItems" (null without a line list), "modeOfPayment",
    // "party" (its id), "invoiceNum", "reciverName", "businessName", "businessAddress", "gst"; null when absent;
    // then "placeOfSupply" when one is chosen.
    models::json toSaleOrderMap(const QString& invoiceNum) const;
    // The body of POST "/purchaseOrder/new": "orderItems", "modeOfPayment", "party", "invoiceNum".
    models::json toPurchaseOrderMap(const QString& invoiceNum) const;
    // The body of a new order of `kind`: one of the two above.
    models::json toOrderMap(OrderType kind, const QString& invoiceNum) const;
};

using OrderInputRef = std::shared_ptr<OrderInput>;
