#pragma once
#include "models/input/order_input.h"
#include "models/product.h"
#include "models/product_picks.h"
#include "models/route_arguments.h"

#include <QString>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

class Billing;
class KotCubit;

using Clock = std::chrono::system_clock;

// The count of each product id (as text, "null" when absent) in order of first appearance; the list
// is left with the first entry of each id, in order.
std::vector<std::pair<QString, int>> CountNoOfitemIsList(ProductList& products);

// The rules of the sale entry screen: picked units merged into one line per product, plus within the
// stock figure, minus taking the unit off the kitchen ticket too, and "Continue" parking the bill
// with the units this visit added as kitchen ticket entries.
class SaleEntry {
public:
    // No argument: a new, empty bill. Else the parked bill's own line list and id.
    explicit SaleEntry(const std::optional<BillingPageArgs>& args);

    const OrderInput& orderInput() const { return m_orderInput; }
    std::vector<OrderItemInput>& lines() const { return *m_orderInput.orderItems; }
    // One entry per unit added while the screen is open, in order.
    const ProductList& addedProducts() const { return m_addedProducts; }
    // Lines changed since the bill was opened or last parked: leaving now would lose them.
    bool hasUnparkedLines() const { return m_unparked && !lines().empty(); }

    // Units picked on the product list (one entry per unit): one line per product, merged into an
    // existing line of that product, whose stock figure drops by the units merged.
    void addPicked(ProductList picked);
    // Raises the line by one unit; false (nothing changed) when the stock figure has no unit left.
    bool onAdd(std::size_t line);
    // One unit of a scanned product: its line raised as by plus, else the unit picked as on the
    // product list (its stock figure less the units `waiting` on this till, no unit without stock).
    PickOutcome addScanned(const ProductRef& product, const WaitingUnits& waiting);
    // Lowers the line by one unit (removing it at its last), also on the bill's kitchen ticket.
    void onRemove(std::size_t line, KotCubit& kitchen);
    // Parks a bill that has lines under its id (the date-time key of `now` for a new bill) and hands
    // the units added since the last time to the kitchen ticket entries.
    void insertToDatabase(Billing& billing, KotCubit& kitchen, Clock::time_point now);

private:
    OrderInput m_orderInput;
    ProductList m_addedProducts;
    bool m_unparked = false;
};

// The rules of the purchase entry screen: one line per picked unit, plus without a stock check,
// "Continue" parking under the key the bill was opened with or first parked under.
class PurchaseEntry {
public:
    explicit PurchaseEntry(const std::optional<BillingPageArgs>& args);

    const OrderInput& orderInput() const { return m_orderInput; }
    std::vector<OrderItemInput>& lines() const { return *m_orderInput.orderItems; }
    // The bill's key in the store; empty until a new bill is first parked.
    const QString& key() const { return m_key; }
    // Lines changed since the bill was opened or last parked: leaving now would lose them.
    bool hasUnparkedLines() const { return m_unparked && !lines().empty(); }

    void addPicked(const ProductList& picked);
    void onAdd(std::size_t line);
    // One unit of a scanned product: its line raised as by plus, else a line picked as on the product list.
    PickOutcome addScanned(const ProductRef& product);
    void onRemove(std::size_t line);
    // Parks a bill that has lines; a new bill gets the date-time key of `now` the first time.
    void park(Billing& billing, Clock::time_point now);

private:
    OrderInput m_orderInput;
    QString m_key;
    bool m_unparked = false;
};
