#pragma once
#include "common/screen_stack_key.h"
#include "models/input/order_input.h"
#include "models/order_type.h"
#include "models/product.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Units of a product (by id) in sales this till keeps for sending: not yet in the stock read.
using WaitingUnits = std::function<qint64(const QString& productId)>;

// A notice a picking rule asks the screen to show.
using PickNotice = std::pair<NoticeKind, QString>;

// What a card action did: whether the picked units or a stock figure changed, and the notices to show.
struct PickOutcome {
    bool changed = false;
    std::vector<PickNotice> notices;
};

// The units a bill picks on the product list (one entry per unit, in the order picked) and the rules
// of picking: a sale takes no unit without stock, a purchase stops at 99999 in stock and 999 units
// on a card, and each plus or minus moves the stock figure of the shared product object. Products read
// from the web service are shown with the caller's bill stock and as the objects already picked; on
// a sale, other products show the stock read less the units of sales waiting on this till.
class ProductPicks {
public:
    ProductPicks(OrderType orderType, std::vector<OrderItemInput> orderItems, WaitingUnits waiting = {});

    const ProductList& units() const { return m_units; }
    // Entries with this product's id.
    int countOf(const Product& product) const;
    // Takes one unit; a sale refuses a product without stock.
    PickOutcome select(const ProductRef& product);
    // Drops the first unit with this product's id, if there is one.
    void remove(const Product& product);

    // The card actions; `count` is the count the tapped card shows.
    PickOutcome tap(const ProductRef& product, int count);
    PickOutcome plus(const ProductRef& product);
    PickOutcome minus(const ProductRef& product);
    // The keyboard's steps, as the card's own controls: one more unit (the first by a tap, then plus)
    // and one fewer (minus; nothing when none is picked).
    PickOutcome oneMore(const ProductRef& product);
    PickOutcome oneFewer(const ProductRef& product);

    // Readies products just read: the bill's stock figures first (the stock sync; on a sale the others
    // less the waiting units), then the picked
    // object in place of each product it was picked as, so its card shows the stock this visit's
    // picks left and further picks change that one object.
    void takeIn(ProductList& read) const;

private:
    void syncStock(const ProductList& read) const;
    void keepPickedObjects(ProductList& read) const;

    OrderType m_orderType;
    std::vector<OrderItemInput> m_orderItems;
    WaitingUnits m_waiting;
    ProductList m_units;
};
