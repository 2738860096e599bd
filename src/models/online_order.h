#pragma once
#include "models/json_reader.h"

#include <QString>
#include <optional>
#include <vector>

// The delivery address of an online order.
struct ConsumerAddress {
    std::optional<QString> name;
    std::optional<QString> state;
    std::optional<QString> city;
    std::optional<qint64> phoneNumber;
    std::optional<QString> pinCode;
    std::optional<QString> streetAddress;
    std::optional<QString> additionalInfo;
    std::optional<QString> landmark;
    std::optional<QString> latitude;
    std::optional<QString> longitude;

    // Throws models::ReadError on a wrong type; missing or null keys stay absent.
    static ConsumerAddress fromJson(const models::json& map);
    // Every key in order, absent fields as null.
    models::json toJson() const;
};

// One line of an online order; prices in whole rupees.
struct Items {
    std::optional<QString> productId;
    std::optional<QString> productName;
    std::optional<qint64> productPrice;
    std::optional<QString> productImage;
    std::optional<qint64> quantity;
    std::optional<QString> status; // lower case: "pending", "confirmed", ...
    std::optional<QString> sellerId;
    std::optional<QString> sellerName;
    std::optional<QString> id;

    static Items fromJson(const models::json& map);
    models::json toJson() const;
};

// An order that a customer placed online.
struct OnlineOrder {
    std::optional<ConsumerAddress> addresses;
    std::optional<QString> id;
    std::optional<std::vector<Items>> items; // absent when "items" is missing or null
    std::optional<QString> consumer;
    std::optional<QString> createdAt; // ISO 8601 text
    std::optional<qint64> v;

    static OnlineOrder fromJson(const models::json& map);
    // "addresses" and "items" only when present.
    models::json toJson() const;
};

// Every element of an order array, in order; anything but an array of objects fails the whole read.
std::vector<OnlineOrder> readOnlineOrders(const models::json& array);

// What a card shows of an order.
namespace online_order {

// quantity × productPrice; absent when either is missing or the product does not fit 64 bits.
std::optional<qint64> linePrice(const Items& line);
// The sum of the prices of the lines with both figures; absent when a figure does not fit 64 bits.
std::optional<qint64> totalPrice(const OnlineOrder& order);
// The day of createdAt on the shop's clock (yyyy-MM-dd); the first ten characters of a text that is
// not a date-time ("" when it is missing).
QString dateText(const OnlineOrder& order);
// The status of the first line; absent for an order without lines.
std::optional<QString> status(const OnlineOrder& order);

} // namespace online_order
