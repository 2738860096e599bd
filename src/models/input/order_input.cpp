/*
 * Builds the JSON bodies that submit a bill as a sale or purchase order and tracks the keys it was
 * sent under. Both kinds share one head, where a pointer to a member function picks how each line
 * is written; a sale then adds the buyer's details. A submission derives a key from path and body
 * and remembers it, and renumbering starts a new retry key.
 */
#include "models/input/order_input.h"

#include "models/json_writer.h"
#include "models/party.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using models::json;

std::string textOrZero(const QString& text)
{
    return text == QLatin1String("null") ? std::string("0") : text.toStdString();
}

// A missing list gives null, while a list without lines gives an empty array, so the two stay
// apart in the body.
json linesOf(const OrderItemList& items, json (OrderItemInput::*toMap)() const)
{
    if (!items)
        return nullptr;
    json lines = json::array();
    for (const OrderItemInput& item : *items)
        lines.push_back((item.*toMap)());
    return lines;
}

// The keys both kinds of order begin with.
json orderHead(const OrderInput& bill, json (OrderItemInput::*toMap)() const, const QString& invoiceNum)
{
    return json{
        {"orderItems", linesOf(bill.orderItems, toMap)},
        {"modeOfPayment", models::orNull(bill.modeOfPayment)},
        {"party", bill.party ? models::orNull(bill.party->id) : json(nullptr)},
        {"invoiceNum", invoiceNum.toStdString()},
    };
}

} // namespace

json OrderItemInput::toSaleMap() const
{
    // The line must have a product by now: the pointer is followed without a test, here and in
    // toPurchaseMap.
    return json{
        {"price", product->sellingPrice},
        {"quantity", quantity},
        {"product", models::orNull(product->id)},
        {"saleCGST", textOrZero(product->saleCGST)},
        {"saleSGST", textOrZero(product->saleSGST)},
        {"baseSellingPrice", textOrZero(product->baseSellingPrice)},
        {"saleIGST", textOrZero(product->saleIGST)},
    };
}

json OrderItemInput::toPurchaseMap() const
{
    return json{
        {"price", product->purchasePrice},
        {"quantity", quantity},
        {"product", models::orNull(product->id)},
    };
}

json OrderInput::toSaleOrderMap(const QString& invoiceNum) const
{
    json body = orderHead(*this, &OrderItemInput::toSaleMap, invoiceNum);
    body["reciverName"] = models::orNull(reciverName);
    body["businessName"] = models::orNull(businessName);
    body["businessAddress"] = models::orNull(businessAddress);
    body["gst"] = models::orNull(gst);
    // Unlike the fields above, this key is left out rather than sent as null, and an empty text
    // counts as no choice.
    if (placeOfSupply && !placeOfSupply->isEmpty())
        body["placeOfSupply"] = placeOfSupply->toStdString();
    return body;
}

json OrderInput::toPurchaseOrderMap(const QString& invoiceNum) const
{
    return orderHead(*this, &OrderItemInput::toPurchaseMap, invoiceNum);
}

json OrderInput::toOrderMap(OrderType kind, const QString& invoiceNum) const
{
    return kind == OrderType::sale ? toSaleOrderMap(invoiceNum) : toPurchaseOrderMap(invoiceNum);
}

api::ActionKey OrderSubmission::keyFor(const QString& path, const models::json& body)
{
    const api::ActionKey sent = key.keyFor(path, body);
    // A retry that yields a key already listed adds nothing, so the list holds distinct keys in
    // the order of their first use.
    if (std::find(sentKeys.begin(), sentKeys.end(), sent.text()) == sentKeys.end())
        sentKeys.push_back(sent.text());
    return sent;
}

void OrderSubmission::renumber(const QString& fresh)
{
    // sentKeys is left as it is, because an order held under an earlier key still belongs to this
    // bill.
    invoiceNumber = fresh;
    key = {};
}
