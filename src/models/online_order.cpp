/*
 * Turns the web service's online orders into structs and back, and works out what a card shows of
 * one. readOnlineOrders hands each array element to OnlineOrder::fromJson, which passes the
 * address and the lines on to their own fromJson; toJson retraces the same path. A ReadError from
 * a nested level is not caught on the way, so one bad line fails the whole list. The functions in
 * online_order only read a parsed order and take absent fields as ordinary input.
 */
#include "models/online_order.h"

#include "conventions/date_text.h"
#include "models/json_writer.h"

#include <nlohmann/json.hpp>

using models::json;
using models::optionalInt;
using models::optionalText;
using models::orNull;

namespace {

// The object at `key`, or null when it is missing or null; anything else fails.
const json* optionalObject(const json& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end() || found->is_null())
        return nullptr;
    // The key doubles as the description in the error, so a text under "addresses" is reported by
    // that name. The pointer refers into `map` and is good only while `map` lives unchanged.
    return &models::requireObject(*found, key);
}

} // namespace

ConsumerAddress ConsumerAddress::fromJson(const json& map)
{
    models::requireObject(map, "an address");
    return ConsumerAddress{
        .name = optionalText(map, "name"),
        .state = optionalText(map, "state"),
        .city = optionalText(map, "city"),
        .phoneNumber = optionalInt(map, "phoneNumber"),
        .pinCode = optionalText(map, "pinCode"),
        .streetAddress = optionalText(map, "streetAddress"),
        .additionalInfo = optionalText(map, "additionalInfo"),
        .landmark = optionalText(map, "landmark"),
        .latitude = optionalText(map, "latitude"),
        .longitude = optionalText(map, "longitude"),
    };
}

json ConsumerAddress::toJson() const
{
    // Each inner pair starts with a text, which makes the library build an object rather than an
    // array; ordered_json keeps the pairs in this order.
    return json{
        {"name", orNull(name)},
        {"state", orNull(state)},
        {"city", orNull(city)},
        {"phoneNumber", orNull(phoneNumber)},
        {"pinCode", orNull(pinCode)},
        {"streetAddress", orNull(streetAddress)},
        {"additionalInfo", orNull(additionalInfo)},
        {"landmark", orNull(landmark)},
        {"latitude", orNull(latitude)},
        {"longitude", orNull(longitude)},
    };
}

Items Items::fromJson(const json& map)
{
    models::requireObject(map, "an order line");
    return Items{
        .productId = optionalText(map, "productId"),
        .productName = optionalText(map, "productName"),
        .productPrice = optionalInt(map, "productPrice"),
        .productImage = optionalText(map, "productImage"),
        .quantity = optionalInt(map, "quantity"),
        .status = optionalText(map, "status"),
        .sellerId = optionalText(map, "sellerId"),
        .sellerName = optionalText(map, "sellerName"),
        .id = optionalText(map, "_id"),
    };
}

json Items::toJson() const
{
    return json{
        {"productId", orNull(productId)},
        {"productName", orNull(productName)},
        {"productPrice", orNull(productPrice)},
        {"productImage", orNull(productImage)},
        {"quantity", orNull(quantity)},
        {"status", orNull(status)},
        {"sellerId", orNull(sellerId)},
        {"sellerName", orNull(sellerName)},
        {"_id", orNull(id)},
    };
}

OnlineOrder OnlineOrder::fromJson(const json& map)
{
    // Checked before any lookup, because find() on a value that is not an object just returns
    // end() and would make the address and the lines look absent.
    models::requireObject(map, "an online order");
    OnlineOrder order;
    if (const json* address = optionalObject(map, "addresses"))
        order.addresses = ConsumerAddress::fromJson(*address);
    order.id = optionalText(map, "_id");
    // Missing and null both leave items absent, while [] gives a present but empty list; toJson
    // keeps that difference.
    if (const auto found = map.find("items"); found != map.end() && !found->is_null()) {
        if (!found->is_array())
            throw models::ReadError("\"items\" must be a list of order lines");
        std::vector<Items> lines;
        lines.reserve(found->size());
        for (const json& line : *found)
            lines.push_back(Items::fromJson(line));
        order.items = std::move(lines);
    }
    order.consumer = optionalText(map, "consumer");
    order.createdAt = optionalText(map, "createdAt");
    order.v = optionalInt(map, "__v");
    return order;
}

json OnlineOrder::toJson() const
{
    // Starts as an explicit object and grows key by key, since two keys are conditional. An order
    // read without an address is written without "addresses", but one without an id still gets
    // "_id": null.
    json map = json::object();
    if (addresses)
        map["addresses"] = addresses->toJson();
    map["_id"] = orNull(id);
    if (items) {
        json lines = json::array();
        for (const Items& line : *items)
            lines.push_back(line.toJson());
        map["items"] = std::move(lines);
    }
    map["consumer"] = orNull(consumer);
    map["createdAt"] = orNull(createdAt);
    map["__v"] = orNull(v);
    return map;
}

std::vector<OnlineOrder> readOnlineOrders(const json& array)
{
    if (!array.is_array())
        throw models::ReadError("expected an array of online orders");
    std::vector<OnlineOrder> orders;
    orders.reserve(array.size());
    for (const json& element : array)
        orders.push_back(OnlineOrder::fromJson(element));
    return orders;
}

namespace online_order {

std::optional<qint64> linePrice(const Items& line)
{
    qint64 product = 0;
    // The presence tests must come first, as the multiplication dereferences both fields. The
    // builtin reports overflow instead of running into undefined signed arithmetic: 3 × 250 gives
    // 750, a product beyond 64 bits gives nothing.
    if (!line.quantity || !line.productPrice || __builtin_mul_overflow(*line.quantity, *line.productPrice, &product))
        return std::nullopt;
    return product;
}

std::optional<qint64> totalPrice(const OnlineOrder& order)
{
    qint64 total = 0;
    if (!order.items)
        return total;
    for (const Items& line : *order.items) {
        // linePrice returns nothing both for a missing figure and for an overflow, so missing
        // figures are sorted out here: 2 × 100, a line without quantity and 1 × 50 total 250.
        if (!line.quantity || !line.productPrice)
            continue;
        const auto price = linePrice(line);
        // On overflow `total` holds a wrapped value, which is dropped by returning nothing.
        if (!price || __builtin_add_overflow(total, *price, &total))
            return std::nullopt;
    }
    return total;
}

QString dateText(const OnlineOrder& order)
{
    const QString text = order.createdAt.value_or(QString());
    const std::optional<QDateTime> when = conventions::parseIsoDateTime(text);
    // The move to local time comes before the day is taken, as it can change the day: 20:00 UTC on
    // 1 March is already 2 March at UTC+5:30.
    return when ? when->toLocalTime().date().toString(Qt::ISODate) : text.left(10);
}

std::optional<QString> status(const OnlineOrder& order)
{
    // The empty test guards front(), which is undefined on an empty vector. The result can also be
    // absent when the first line has no status of its own.
    if (!order.items || order.items->empty())
        return std::nullopt;
    return order.items->front().status;
}

} // namespace online_order
