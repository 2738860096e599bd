/*
 * Reads orders from the web service's JSON into Order values, from the array down through each
 * order to its lines and their products. Amounts become Money on reading, while the tax figures
 * stay texts for the report columns to interpret. Nested objects are read leniently, but a wrong
 * type in a checked field throws ReadError.
 */
#include "models/order.h"

#include "conventions/json_text.h"
#include "models/read_each.h"

using models::json;
using models::ReadError;

namespace {

// The object at `key`, or null when the value is missing or of any other kind.
const json* objectAt(const json& map, const char* key)
{
    const auto found = map.find(key);
    // Another kind of value counts as absent instead of failing, so a "party" sent as a bare text
    // leaves the order without a party.
    return found != map.end() && found->is_object() ? &*found : nullptr;
}

} // namespace

OrderItem OrderItem::fromMap(const json& map)
{
    models::requireObject(map, "an order line");
    OrderItem item;
    item.price = models::optionalMoney(map, "price").value_or(Money());
    item.quantity = models::optionalInt(map, "quantity").value_or(1);
    // The value is dropped after the check; only its type can make the line fail.
    models::checkOptionalText(map, "image");
    if (const json* product = objectAt(map, "product"))
        item.product = std::make_shared<Product>(Product::fromMap(*product));
    item.saleCGST = conventions::jsonText(map, "saleCGST");
    item.saleSGST = conventions::jsonText(map, "saleSGST");
    item.baseSellingPrice = conventions::jsonText(map, "baseSellingPrice");
    item.saleIGST = conventions::jsonText(map, "saleIGST");
    return item;
}

Order Order::fromMap(const json& map)
{
    models::requireObject(map, "an order");
    const auto items = map.find("orderItems");
    // Unlike the other keys this one has no default, though an empty list is accepted.
    if (items == map.end() || !items->is_array())
        throw ReadError("\"orderItems\" must be a list of order lines");
    Order order;
    order.orderItems = models::readEach<OrderItem>(*items, "order lines");
    order.modeOfPayment = models::optionalText(map, "modeOfPayment").value_or(QString());
    order.id = models::optionalText(map, "_id");
    if (const json* party = objectAt(map, "party"))
        order.party = Party::fromMap(*party);
    if (const json* user = objectAt(map, "user"))
        order.user = User::fromMMap(*user);
    order.createdAt = models::optionalText(map, "createdAt").value_or(QString());
    order.total = models::optionalMoney(map, "total").value_or(Money());
    return order;
}

std::vector<Order> readOrderList(const json& array)
{
    return models::readEach<Order>(array, "orders");
}
