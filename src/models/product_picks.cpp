/*
 * Keeps the units a bill has picked and applies the rules for adding and dropping them. The card
 * and keyboard steps all end in select or remove, which change only the list of units. plus and
 * minus also write the quantity of the shared product object, so its other holders see the new
 * figure, while tap leaves it alone. After a read, takeIn reconciles the fresh products with the
 * bill's lines and the picks.
 */
#include "models/product_picks.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr qint64 purchaseStockLimit = 98999;
constexpr int purchaseCountLimit = 999;

// A missing quantity counts as 0, so a sale refuses such a product.
qint64 stockOf(const Product& product)
{
    return product.quantity.value_or(0);
}

PickNotice stockLimitNotice()
{
    return {NoticeKind::error, QStringLiteral("Total quantity can't exceed 99999")};
}

} // namespace

ProductPicks::ProductPicks(OrderType orderType, std::vector<OrderItemInput> orderItems, WaitingUnits waiting)
    : m_orderType(orderType)
    , m_orderItems(std::move(orderItems))
    , m_waiting(std::move(waiting))
{}

int ProductPicks::countOf(const Product& product) const
{
    return int(std::count_if(m_units.begin(), m_units.end(),
                             [&](const ProductRef& picked) { return picked->id == product.id; }));
}

PickOutcome ProductPicks::select(const ProductRef& product)
{
    if (m_orderType == OrderType::sale && stockOf(*product) < 1)
        return {.notices = {{NoticeKind::info, QStringLiteral("Item not available")}}};
    m_units.push_back(product);
    return {.changed = true};
}

void ProductPicks::remove(const Product& product)
{
    const auto found = std::find_if(m_units.begin(), m_units.end(),
                                    [&](const ProductRef& picked) { return picked->id == product.id; });
    if (found != m_units.end())
        m_units.erase(found);
}

PickOutcome ProductPicks::tap(const ProductRef& product, int count)
{
    // The first tap picks and the second unpicks; with two or more units picked a tap does
    // nothing.
    if (count == 0) {
        if (m_orderType == OrderType::purchase && stockOf(*product) > purchaseStockLimit)
            return {.notices = {stockLimitNotice()}};
        return select(product); // a tap leaves the stock figure as it is
    }
    if (count == 1) {
        remove(*product);
        return {.changed = true};
    }
    return {};
}

PickOutcome ProductPicks::plus(const ProductRef& product)
{
    PickOutcome refused;
    // Both limits are tested before returning, so one press can bring two notices; either one
    // leaves the units and the stock as they were.
    if (m_orderType == OrderType::purchase && stockOf(*product) > purchaseStockLimit)
        refused.notices.push_back(stockLimitNotice());
    if (m_orderType == OrderType::purchase && countOf(*product) >= purchaseCountLimit)
        refused.notices.push_back({NoticeKind::error, QStringLiteral("Total quantity can't exceed 999")});
    if (!refused.notices.empty())
        return refused;
    // select must see the stock before it moves: a sale with 1 left passes and drops to 0, and the
    // next plus is refused.
    PickOutcome taken = select(product);
    if (taken.changed)
        product->quantity = stockOf(*product) + (m_orderType == OrderType::sale ? -1 : 1);
    return taken;
}

// The stock figure moves even when remove finds no unit, so this needs at least one picked;
// oneFewer checks that first.
PickOutcome ProductPicks::minus(const ProductRef& product)
{
    remove(*product);
    product->quantity = stockOf(*product) + (m_orderType == OrderType::sale ? 1 : -1);
    return {.changed = true};
}

PickOutcome ProductPicks::oneMore(const ProductRef& product)
{
    const int count = countOf(*product);
    return count == 0 ? tap(product, count) : plus(product);
}

PickOutcome ProductPicks::oneFewer(const ProductRef& product)
{
    return countOf(*product) == 0 ? PickOutcome{} : minus(product);
}

// The stock goes first because it writes into the objects just read. In the other order it would
// overwrite the figures that plus and minus left on the picked objects.
void ProductPicks::takeIn(ProductList& read) const
{
    syncStock(read);
    keepPickedObjects(read);
}

void ProductPicks::syncStock(const ProductList& read) const
{
    // When two lines carry the same product, the later line's figure wins.
    std::unordered_map<QString, std::optional<qint64>> billStock;
    for (const OrderItemInput& line : m_orderItems)
        if (line.product && line.product->id)
            billStock[*line.product->id] = line.product->quantity;
    // Calling an empty m_waiting would throw, so it is called only when set, and only for a sale.
    const bool lessWaiting = m_orderType == OrderType::sale && m_waiting;
    for (const ProductRef& product : read) {
        if (!product->id)
            continue;
        // A product on the bill takes the bill's figure as it is, even a missing one, with no
        // waiting units taken off. Any other with 10 read and 3 waiting shows 7.
        if (const auto found = billStock.find(*product->id); found != billStock.end())
            product->quantity = found->second;
        else if (const qint64 waiting = lessWaiting ? m_waiting(*product->id) : 0; waiting > 0)
            product->quantity = stockOf(*product) - waiting;
    }
}

void ProductPicks::keepPickedObjects(ProductList& read) const
{
    // emplace keeps the first object picked under an id.
    std::unordered_map<QString, ProductRef> picked;
    for (const ProductRef& product : m_units)
        if (product->id)
            picked.emplace(*product->id, product);
    if (picked.empty())
        return;
    for (ProductRef& product : read)
        if (product->id)
            if (const auto found = picked.find(*product->id); found != picked.end())
                product = found->second;
}
