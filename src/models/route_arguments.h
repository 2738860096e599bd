#pragma once
#include "models/input/order_input.h"
#include "models/order_type.h"

#include <QString>
#include <optional>
#include <vector>

// Argument records of routes, handed unchanged to the screen they open.

// "/search-product-list-screen": browse (home) or pick units for a bill (sale and purchase entry).
struct ProductListPageArgs {
    bool selectionMode = false;
    OrderType orderType = OrderType::sale;
    std::vector<OrderItemInput> orderItems; // the caller's bill lines, for their stock figures
};

// "/create-product" for a new product with a scanned barcode no product has yet.
struct NewProductArgs {
    QString barcode;
};

// "/create_sale" and "/create_purchase": a parked bill reopened; no argument means a new, empty bill.
struct BillingPageArgs {
    QString billId;
    OrderItemList orderItems; // the parked bill's own line list
    std::optional<QString> orderId; // a reopened sale bill's order id
};

// "/checkout": the parked bill itself, not a copy.
struct CheckoutPageArgs {
    OrderType orderType = OrderType::sale;
    OrderInputRef orderInput;
    QString billId;
};

// "/party_credit": whose credit history; tabIndex 0 is a customer, any other a supplier.
struct ScreenArguments {
    QString partyId;
    QString partyName;
    QString phoneNumber;
    int tabIndex = 0;
};

// "/create_party": every field is text; id "" for a new party.
struct CreatePartyArguments {
    QString id;
    QString name;
    QString phoneNumber;
    QString address;
    QString type; // "customer" or "supplier"
    QString gstin; // the party's stored GSTIN, empty for none
};
