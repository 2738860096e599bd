/*
 * Edits an open sale or purchase bill and parks it with the billing store. Picks, scans and
 * removals change the bill's lines and mark it unparked; parking clears the mark. A sale also
 * remembers each unit added, and parking turns those units into kitchen entries. Sales merge
 * picked units into existing lines and check stock when one unit is added, while purchases append
 * picks as separate lines and check none.
 */
#include "stores/bill_entry.h"

#include "conventions/date_text.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"

#include <algorithm>
#include <unordered_map>

namespace {

QString idText(const Product& product)
{
    // A product without an id still gets a text that can be compared and used as a map key.
    return product.id.value_or(QStringLiteral("null"));
}

QString kitchenName(const Product& product)
{
    return product.name.value_or(QString());
}

OrderInput openedBill(const std::optional<BillingPageArgs>& args, QString id)
{
    OrderInput bill;
    bill.id = std::move(id);
    // When the arguments bring a list, the bill shares it, so edits reach whoever else holds it.
    // Otherwise it gets an empty list of its own.
    bill.orderItems = args && args->orderItems ? args->orderItems : std::make_shared<std::vector<OrderItemInput>>();
    bill.tableNo = QStringLiteral("-1");
    return bill;
}

// One unit off the line; the line goes at its last unit.
void lowerLine(std::vector<OrderItemInput>& lines, std::size_t line)
{
    // A quantity of 2 becomes 1, while a quantity of 1 removes the line and shifts the indexes of
    // those after it.
    if (lines[line].quantity <= 1)
        lines.erase(lines.begin() + std::ptrdiff_t(line));
    else
        --lines[line].quantity;
}

// The line of the product with this id, if the bill has one.
std::optional<std::size_t> lineOf(const std::vector<OrderItemInput>& lines, const Product& product)
{
    // Each line's product is dereferenced, so a line must have one.
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const OrderItemInput& line) {
        return idText(*line.product) == idText(product);
    });
    return found == lines.end() ? std::nullopt : std::optional<std::size_t>(std::size_t(found - lines.begin()));
}

// One unit of `product` picked as the product list picks it for a bill of these lines.
ProductPicks pickedOnce(OrderType kind, const std::vector<OrderItemInput>& lines, const ProductRef& product,
                        const WaitingUnits& waiting, PickOutcome& outcome)
{
    ProductPicks picks(kind, lines, waiting);
    // The list is local, and the pick is made on its entry after takeIn rather than on the
    // argument. The caller should use the returned picks only when the outcome says something
    // changed.
    ProductList read{product};
    picks.takeIn(read);
    outcome = picks.oneMore(read.front());
    return picks;
}

} // namespace

std::vector<std::pair<QString, int>> CountNoOfitemIsList(ProductList& products)
{
    // Counts the units per product and cuts the caller's list to the first unit of each, in the
    // same order, so index i means the same product in both. For A, B, A the counts are A 2 and B
    // 1, and the list becomes A, B.
    std::vector<std::pair<QString, int>> counts;
    std::unordered_map<QString, std::size_t> slot;
    for (const ProductRef& product : products) {
        const QString id = idText(*product);
        // The slot is the product's index in counts; a repeated id finds the existing one and adds
        // nothing.
        const auto [found, added] = slot.try_emplace(id, counts.size());
        if (added)
            counts.emplace_back(id, 0);
        ++counts[found->second].second;
    }
    std::unordered_map<QString, bool> kept;
    std::erase_if(products,
                  [&](const ProductRef& product) { return !kept.try_emplace(idText(*product), true).second; });
    return counts;
}

SaleEntry::SaleEntry(const std::optional<BillingPageArgs>& args)
    : m_orderInput(openedBill(args, args ? args->orderId.value_or(QString()) : QString()))
{}

void SaleEntry::addPicked(ProductList picked)
{
    m_unparked = m_unparked || !picked.empty();
    // Must come before the counting, which strips the repeated units from picked.
    m_addedProducts.insert(m_addedProducts.end(), picked.begin(), picked.end());
    const std::vector<std::pair<QString, int>> counts = CountNoOfitemIsList(picked);
    std::vector<OrderItemInput> candidates;
    for (std::size_t i = 0; i < picked.size(); ++i)
        candidates.push_back({.quantity = counts[i].second, .product = picked[i]});
    // Picks of a product already on the bill join its line: a line of 2 and 3 picked units make 5,
    // and the candidate is dropped. Candidates that match no line are appended below.
    for (OrderItemInput& existing : lines()) {
        std::erase_if(candidates, [&](const OrderItemInput& candidate) {
            if (idText(*candidate.product) != idText(*existing.product))
                return false;
            existing.product->quantity = existing.product->quantity.value_or(0) - candidate.quantity;
            existing.quantity += candidate.quantity;
            return true;
        });
    }
    lines().insert(lines().end(), candidates.begin(), candidates.end());
}

bool SaleEntry::onAdd(std::size_t line)
{
    OrderItemInput& item = lines()[line];
    // With a stock of 5, a line of 4 may grow to 5 but not to 6. An unknown stock counts as 0 and
    // refuses the unit.
    if (item.product->quantity.value_or(0) < item.quantity + 1)
        return false;
    ++item.quantity;
    // Remembered so that the kitchen entry counts this unit too.
    m_addedProducts.push_back(item.product);
    m_unparked = true;
    return true;
}

PickOutcome SaleEntry::addScanned(const ProductRef& product, const WaitingUnits& waiting)
{
    // A product already on the bill just gains a unit on its line; only a new one goes through the
    // picking rules.
    if (const std::optional<std::size_t> line = lineOf(lines(), *product)) {
        if (onAdd(*line))
            return {.changed = true};
        return {.notices = {{NoticeKind::info, QStringLiteral("Quantity not available")}}};
    }
    PickOutcome outcome;
    const ProductPicks picks = pickedOnce(OrderType::sale, lines(), product, waiting, outcome);
    if (outcome.changed)
        addPicked(picks.units());
    return outcome;
}

void SaleEntry::onRemove(std::size_t line, KotCubit& kitchen)
{
    // This copy keeps the product available after lowerLine, which may erase the line.
    const ProductRef product = lines()[line].product;
    kitchen.deleteKot(m_orderInput.id.value_or(QString()), kitchenName(*product));
    lowerLine(lines(), line);
    m_unparked = true;
    // Forgets one added unit so that it does not reach the kitchen on parking. A unit that was on
    // the bill when it opened may have no match here.
    const auto added = std::find_if(m_addedProducts.begin(), m_addedProducts.end(),
                                    [&](const ProductRef& unit) { return unit->id == product->id; });
    if (added != m_addedProducts.end())
        m_addedProducts.erase(added);
}

void SaleEntry::insertToDatabase(Billing& billing, KotCubit& kitchen, Clock::time_point now)
{
    if (lines().empty())
        return;
    // Only a bill without an id gets one from the clock; a reopened bill keeps its own and is
    // parked under it again.
    if (m_orderInput.id.value_or(QString()).isEmpty())
        m_orderInput.id = conventions::dateTimeKey(now);
    const QString id = *m_orderInput.id;
    billing.addSalesBill(m_orderInput, id);
    m_unparked = false;
    // This also reduces m_addedProducts to one unit per product, which lets the loop pair it with
    // counts by index. Two units of A and one of B give entries with quantities 2 and 1.
    const std::vector<std::pair<QString, int>> counts = CountNoOfitemIsList(m_addedProducts);
    std::vector<KotRef> entries;
    for (std::size_t i = 0; i < m_addedProducts.size(); ++i)
        entries.push_back(std::make_shared<KotModel>(
            KotModel{.orderId = id, .name = kitchenName(*m_addedProducts[i]), .qty = counts[i].second}));
    kitchen.insertKot(entries);
}

// The bill's own id is "-1"; the key it is parked under is kept apart in m_key, empty for a new
// bill.
PurchaseEntry::PurchaseEntry(const std::optional<BillingPageArgs>& args)
    : m_orderInput(openedBill(args, QStringLiteral("-1")))
    , m_key(args ? args->billId : QString())
{}

void PurchaseEntry::addPicked(const ProductList& picked)
{
    m_unparked = m_unparked || !picked.empty();
    // Every unit gets its own line of quantity 1, even when the product is already on the bill.
    for (const ProductRef& product : picked)
        lines().push_back({.quantity = 1, .product = product});
}

void PurchaseEntry::onAdd(std::size_t line)
{
    ++lines()[line].quantity;
    m_unparked = true;
}

PickOutcome PurchaseEntry::addScanned(const ProductRef& product)
{
    // Unlike a pick, a scan raises the first line that has the product.
    if (const std::optional<std::size_t> line = lineOf(lines(), *product)) {
        onAdd(*line);
        return {.changed = true};
    }
    PickOutcome outcome;
    // No waiting units are passed for a purchase.
    const ProductPicks picks = pickedOnce(OrderType::purchase, lines(), product, {}, outcome);
    if (outcome.changed)
        addPicked(picks.units());
    return outcome;
}

void PurchaseEntry::onRemove(std::size_t line)
{
    lowerLine(lines(), line);
    m_unparked = true;
}

void PurchaseEntry::park(Billing& billing, Clock::time_point now)
{
    if (lines().empty())
        return;
    // The key is made at the first parking and reused by later ones. An empty bill has already
    // returned, so it gets none.
    if (m_key.isEmpty())
        m_key = conventions::dateTimeKey(now);
    billing.addPurchaseBill(m_orderInput, m_key);
    m_unparked = false;
}
