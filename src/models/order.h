#pragma once
#include "models/json_reader.h"
#include "models/party.h"
#include "models/product.h"
#include "models/user.h"

#include <QString>
#include <optional>
#include <vector>

// One line of an order as the web service returns it.
struct OrderItem {
    Money price; // per unit at the time of the order
    qint64 quantity = 1;
    ProductRef product; // null unless "product" is an object
    QString saleCGST = QStringLiteral("null");
    QString saleSGST = QStringLiteral("null");
    QString baseSellingPrice = QStringLiteral("null");
    QString saleIGST = QStringLiteral("null");

    // Throws models::ReadError on a wrong type; "image" must be a text when present.
    static OrderItem fromMap(const models::json& map);
};

// An order as the web service returns it: a sale, a purchase or a credit entry.
struct Order {
    std::vector<OrderItem> orderItems;
    QString modeOfPayment; // "Settle" or "Credit" on a credit entry; empty when absent
    std::optional<QString> id;
    std::optional<Party> party; // only when "party" is an object
    std::optional<User> user; // only when "user" is an object
    QString createdAt; // the ISO 8601 text as sent; empty when absent
    Money total;

    // Throws models::ReadError on a wrong type or a missing "orderItems".
    static Order fromMap(const models::json& map);
};

// Every element of an order array, in order; the first broken element fails the whole read.
std::vector<Order> readOrderList(const models::json& array);
