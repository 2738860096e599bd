/*
 * Exercises the entry of sale and purchase bills without any screen: units are picked, scanned,
 * raised and lowered, then the bill is parked in Billing and, for a sale, its added units go to
 * the KotCubit. A sale merges picked units of one product into a line and respects the stock
 * figure, while a purchase gets a line per picked unit and ignores stock. The tests compare lines,
 * added units and kitchen entries as short texts. Parking takes its time as an argument, so the
 * expected ids can be computed. Bills share their lines by pointer, so a change can show in a
 * parked bill at once.
 */
#include "conventions/date_text.h"
#include "stores/bill_entry.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Each call makes a separate object, so two products with the same id are the same dish but
// different pointers. Tests use this to imitate a product that was read again.
ProductRef product(const QString& id, qint64 stock = 10)
{
    auto made = std::make_shared<Product>();
    made->id = id;
    made->name = "Dish " + id;
    made->quantity = stock;
    return made;
}

// The lines as "id×quantity".
QStringList linesOf(const std::vector<OrderItemInput>& lines)
{
    // Each line must have a product, as it is dereferenced here; only the id may be absent, and it
    // then reads "null".
    QStringList shown;
    for (const OrderItemInput& line : lines)
        shown << QStringLiteral("%1×%2").arg(line.product->id.value_or("null")).arg(line.quantity);
    return shown;
}

QStringList idsOf(const ProductList& products)
{
    // Order and repeats are kept, since the added units are listed one by one: three units of A
    // give three entries.
    QStringList ids;
    for (const ProductRef& unit : products)
        ids << unit->id.value_or("null");
    return ids;
}

// The kitchen entries as "orderId/name/qty/isPrinted".
QStringList kitchenOf(const KotCubit& kitchen)
{
    // The last part reads "no" until updateKot marks the order's entries as printed, and "yes"
    // after that.
    QStringList shown;
    for (const KotRef& entry : kitchen.state())
        shown << QStringLiteral("%1/%2/%3/%4").arg(entry->orderId, entry->name).arg(entry->qty).arg(entry->isPrinted);
    return shown;
}

// A fixed moment, so that dateTimeKey gives the test the same id that the entry makes. Later
// visits add whole hours, so a bill wrongly given a new key would appear as a second one.
const Clock::time_point firstVisit = Clock::from_time_t(1704462312) + 345678us;

} // namespace

TEST(CountNoOfitemIsList, CountsEachIdAndLeavesTheFirstOfEach)
{
    const ProductRef a = product("A"), b = product("B"), c = product("C");
    // Products without an id are counted together under the text "null".
    auto noId = std::make_shared<Product>();
    ProductList list = {a, b, a, c, a, b, noId, noId};
    // The call also shortens the list it is given: the eight units shrink to the first A, B, C and
    // noId, in that order, and the counts follow the same order.
    const auto counts = CountNoOfitemIsList(list);
    const std::vector<std::pair<QString, int>> expected = {{"A", 3}, {"B", 2}, {"C", 1}, {"null", 2}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(list, ProductList({a, b, c, noId}));
}

TEST(SaleEntry, PicksBecomeOneLinePerProductAndMergeIntoExistingLines)
{
    SaleEntry entry(std::nullopt);
    const ProductRef a = product("A", 10), b = product("B", 4);
    entry.addPicked({a, a, b, a});
    EXPECT_EQ(linesOf(entry.lines()), QStringList({"A×3", "B×1"}));
    EXPECT_EQ(idsOf(entry.addedProducts()), QStringList({"A", "A", "B", "A"}));

    const ProductRef aAgain = product("A", 7); // the list's own object for the same product
    const ProductRef c = product("C");
    // The units of A come as another object than the one on the line, yet they raise that line
    // from 3 to 5. C has no line yet and gets one at the end, although it was picked first.
    entry.addPicked({c, aAgain, aAgain});
    EXPECT_EQ(linesOf(entry.lines()), QStringList({"A×5", "B×1", "C×1"}));
    EXPECT_EQ(entry.lines()[0].product, a) << "the line keeps its own product";
    // Ten less the two units merged. The first pick of three, which created the line, took nothing
    // off.
    EXPECT_EQ(a->quantity, 8) << "its stock figure drops by the units merged";
    EXPECT_EQ(aAgain->quantity, 7);
    EXPECT_EQ(idsOf(entry.addedProducts()), QStringList({"A", "A", "B", "A", "C", "A", "A"}));
}

TEST(SaleEntry, PlusStopsAtTheStockFigure)
{
    // Plus works only while the quantity is below the stock: 4 of 5 becomes 5, but 5 of 5 stays. A
    // missing, zero or negative stock figure refuses as well.
    const struct {
        std::optional<qint64> stock;
        int quantity;
        bool raised;
    } cases[] = {{5, 4, true}, {5, 5, false}, {0, 1, false}, {std::nullopt, 1, false}, {-2, 1, false}, {100, 1, true}};
    for (const auto& c : cases) {
        BillingPageArgs args{
            .billId = "K", .orderItems = std::make_shared<std::vector<OrderItemInput>>(), .orderId = "K"};
        const ProductRef dish = product("A");
        dish->quantity = c.stock;
        args.orderItems->push_back({.quantity = c.quantity, .product = dish});
        SaleEntry entry(args);
        EXPECT_EQ(entry.onAdd(0), c.raised) << c.quantity;
        EXPECT_EQ(entry.lines()[0].quantity, c.quantity + (c.raised ? 1 : 0));
        // A raise counts as an added unit, just like a pick, so it reaches the kitchen later; a
        // refused one must leave no trace.
        EXPECT_EQ(entry.addedProducts().size(), c.raised ? 1u : 0u);
        EXPECT_EQ(dish->quantity, c.stock) << "plus leaves the stock figure alone";
    }
}

TEST(SaleEntry, MinusTakesAUnitOffTheLineTheAddedUnitsAndTheKitchenTicket)
{
    Billing billing;
    KotCubit kitchen;
    SaleEntry entry(std::nullopt);
    const ProductRef a = product("A"), b = product("B");
    entry.addPicked({a, a, a, a, b});
    entry.insertToDatabase(billing, kitchen, firstVisit);
    // Read only after parking, because a new sale has an empty id until insertToDatabase gives it
    // one.
    const QString id = *entry.orderInput().id;
    ASSERT_EQ(kitchenOf(kitchen), QStringList({id + "/Dish A/4/no", id + "/Dish B/1/no"}));

    entry.onRemove(0, kitchen);
    EXPECT_EQ(linesOf(entry.lines()), QStringList({"A×3", "B×1"}));
    EXPECT_EQ(kitchenOf(kitchen), QStringList({id + "/Dish A/3/no", id + "/Dish B/1/no"}));
    // B has a single unit, so its line and its kitchen entry both disappear instead of staying at
    // zero.
    entry.onRemove(1, kitchen);
    EXPECT_EQ(linesOf(entry.lines()), QStringList({"A×3"}));
    EXPECT_EQ(kitchenOf(kitchen), QStringList({id + "/Dish A/3/no"}));
    // The sale was not parked again after the two removals; the parked bill shows them because it
    // holds the same lines.
    EXPECT_EQ(linesOf(*billing.salesBilling().value(id)->orderItems), QStringList({"A×3"})) << "the parked lines";
}

TEST(SaleEntry, MinusOnAResumedLineStillAsksTheKitchenTicket)
{
    KotCubit kitchen;
    kitchen.insertKot({std::make_shared<KotModel>(KotModel{.orderId = "K", .name = "Dish A", .qty = 2})});
    auto lines = std::make_shared<std::vector<OrderItemInput>>();
    lines->push_back({.quantity = 2, .product = product("A")});
    // A resumed entry starts with no added units of its own, so the ticket must be lowered even
    // though the unit was added on an earlier visit.
    SaleEntry entry(BillingPageArgs{.billId = "K", .orderItems = lines, .orderId = "K"});
    entry.onRemove(0, kitchen);
    EXPECT_EQ(linesOf(*lines), QStringList({"A×1"}));
    EXPECT_EQ(kitchenOf(kitchen), QStringList({"K/Dish A/1/no"}));
    entry.onRemove(0, kitchen);
    EXPECT_TRUE(lines->empty()) << "the shared list is emptied in place";
    EXPECT_TRUE(kitchenOf(kitchen).isEmpty());
}

TEST(SaleEntry, KitchenEntriesAcrossTwoVisitsAndAPrint)
{
    Billing billing;
    KotCubit kitchen;
    const ProductRef a = product("A"), b = product("B");

    SaleEntry first(std::nullopt);
    first.addPicked({a, b, a});
    first.insertToDatabase(billing, kitchen, firstVisit);
    const QString id = conventions::dateTimeKey(firstVisit);
    EXPECT_EQ(first.orderInput().id, id);
    ASSERT_EQ(billing.salesBilling().size(), 1u);
    const OrderInputRef parked = billing.salesBilling().value(id);
    ASSERT_TRUE(parked);
    EXPECT_EQ(parked->tableNo, "-1");
    EXPECT_EQ(kitchenOf(kitchen), QStringList({id + "/Dish A/2/no", id + "/Dish B/1/no"}));

    kitchen.updateKot(id); // the ticket is printed
    // The second visit works on the very lines that are parked, as a screen does when it opens the
    // bill again.
    SaleEntry second(BillingPageArgs{.billId = id, .orderItems = parked->orderItems, .orderId = parked->id});
    EXPECT_TRUE(second.addedProducts().empty());
    second.addPicked({b});
    ASSERT_TRUE(second.onAdd(0));
    // Only what this visit added goes to the kitchen. The printed entries stay as they are, and B
    // and A each get a new unprinted entry of one, in the order they were added, while the bill
    // itself shows the full 3 and 2.
    second.insertToDatabase(billing, kitchen, firstVisit + 1h);
    EXPECT_EQ(second.orderInput().id, id) << "a resumed bill keeps its id";
    EXPECT_EQ(billing.salesBilling().size(), 1u);
    EXPECT_EQ(linesOf(*billing.salesBilling().value(id)->orderItems), QStringList({"A×3", "B×2"}));
    EXPECT_EQ(kitchenOf(kitchen),
              QStringList({id + "/Dish A/2/yes", id + "/Dish B/1/yes", id + "/Dish B/1/no", id + "/Dish A/1/no"}));

    // Continue again from the same screen: each product it added counts once more.
    second.insertToDatabase(billing, kitchen, firstVisit + 2h);
    EXPECT_EQ(kitchenOf(kitchen),
              QStringList({id + "/Dish A/2/yes", id + "/Dish B/1/yes", id + "/Dish B/2/no", id + "/Dish A/2/no"}));
}

TEST(SaleEntry, ContinueWithoutLinesParksNothingAndWithLinesAlwaysReachesTheKitchen)
{
    Billing billing;
    KotCubit kitchen;
    // Counts publications, because the kitchen's state is empty both when insertKot was not called
    // and when it was called with nothing.
    int published = 0;
    kitchen.listen([&](const auto&) { ++published; });
    SaleEntry empty(std::nullopt);
    empty.insertToDatabase(billing, kitchen, firstVisit);
    EXPECT_TRUE(billing.salesBilling().empty());
    EXPECT_EQ(empty.orderInput().id, "");
    EXPECT_EQ(published, 0);

    auto lines = std::make_shared<std::vector<OrderItemInput>>();
    lines->push_back({.quantity = 1, .product = product("A")});
    SaleEntry resumed(BillingPageArgs{.billId = "K", .orderItems = lines, .orderId = "K"});
    // Nothing was added since the bill was opened, yet it has a line, so it is parked and the
    // kitchen is called with an empty list.
    resumed.insertToDatabase(billing, kitchen, firstVisit);
    EXPECT_EQ(published, 1) << "insertKot with no entries";
    EXPECT_TRUE(kitchen.state().empty());
    EXPECT_TRUE(billing.salesBilling().contains("K"));
}

TEST(PurchaseEntry, OneLinePerUnitNoStockCheckAndOneKeyPerBill)
{
    Billing billing;
    PurchaseEntry entry(std::nullopt);
    const ProductRef a = product("A", 0);
    entry.addPicked({a, a});
    entry.addPicked({product("B", 0)});
    EXPECT_EQ(linesOf(entry.lines()), QStringList({"A×1", "A×1", "B×1"}));
    // Two raises take the first line from 1 to 3 although the stock is 0; the second line of A is
    // left alone.
    entry.onAdd(0);
    entry.onAdd(0);
    // The higher row goes first, as a line of one unit is removed and the rows after it move up.
    entry.onRemove(2);
    entry.onRemove(1);
    EXPECT_EQ(linesOf(entry.lines()), QStringList({"A×3"}));

    entry.park(billing, firstVisit);
    const QString key = conventions::dateTimeKey(firstVisit);
    EXPECT_EQ(entry.key(), key);
    // An hour later the key would differ if it were made again, so a single bill in the map proves
    // that the first key was kept.
    entry.park(billing, firstVisit + 1h);
    const BillMap purchases = billing.purchaseBilling();
    ASSERT_EQ(purchases.size(), 1u) << "parked again under the key of its first parking";
    EXPECT_EQ(purchases.value(key)->id, "-1");
    // Compares pointers, not contents: the parked bill and the entry share one list of lines.
    EXPECT_EQ(purchases.value(key)->orderItems, entry.orderInput().orderItems);

    PurchaseEntry resumed(BillingPageArgs{.billId = "P7", .orderItems = purchases.value(key)->orderItems});
    EXPECT_EQ(linesOf(resumed.lines()), QStringList({"A×3"}));
    // A resumed purchase is parked under its billId, not under a key made from the time.
    resumed.park(billing, firstVisit + 2h);
    EXPECT_TRUE(billing.purchaseBilling().contains("P7"));

    PurchaseEntry empty(std::nullopt);
    empty.park(billing, firstVisit);
    // The two are the first bill and P7; the entry without lines added none and made no key.
    EXPECT_EQ(billing.purchaseBilling().size(), 2u);
    EXPECT_TRUE(empty.key().isEmpty());
}

// Leaving an entry screen asks first only when lines changed since the bill was opened or parked.
TEST(BillEntries, UnparkedLinesAreThoseChangedSinceOpeningOrParking)
{
    // Each step is applied to a sale and a purchase alike, so both must agree on whether there is
    // something to lose. Plus and minus act on row 0, which is the picked B on a new bill and the
    // parked A on a resumed one.
    enum class Step { pick, plus, minus, park };
    struct Case {
        const char* what;
        bool resumed; // a parked bill of one line opened again
        std::vector<Step> steps;
        bool unparked;
    };
    const Case cases[] = {
        {"a new bill", false, {}, false},
        {"a new bill with a pick", false, {Step::pick}, true},
        {"picked, then parked", false, {Step::pick, Step::park}, false},
        {"parked, then raised", false, {Step::pick, Step::park, Step::plus}, true},
        {"picked, then taken off again", false, {Step::pick, Step::minus}, false},
        {"a parked bill opened", true, {}, false},
        {"a parked bill lowered", true, {Step::pick, Step::park, Step::minus}, true},
    };
    for (const Case& c : cases) {
        Billing billing;
        KotCubit kitchen;
        // Builds new lines on every call. Were the sale and the purchase given the same list, each
        // would see the other's changes.
        const auto opened = [&]() -> std::optional<BillingPageArgs> {
            if (!c.resumed)
                return std::nullopt;
            auto parked = std::make_shared<std::vector<OrderItemInput>>();
            parked->push_back({.quantity = 1, .product = product("A")});
            return BillingPageArgs{.billId = "K", .orderItems = parked, .orderId = "K"};
        };
        SaleEntry sale(opened());
        PurchaseEntry purchase(opened());
        for (Step step : c.steps) {
            switch (step) {
            case Step::pick:
                sale.addPicked({product("B")});
                purchase.addPicked({product("B")});
                break;
            case Step::plus:
                sale.onAdd(0);
                purchase.onAdd(0);
                break;
            case Step::minus:
                sale.onRemove(0, kitchen);
                purchase.onRemove(0);
                break;
            case Step::park:
                sale.insertToDatabase(billing, kitchen, firstVisit);
                purchase.park(billing, firstVisit);
                break;
            }
        }
        EXPECT_EQ(sale.hasUnparkedLines(), c.unparked) << "sale: " << c.what;
        EXPECT_EQ(purchase.hasUnparkedLines(), c.unparked) << "purchase: " << c.what;
    }
}

TEST(SaleEntry, AScannedUnitIsPickedAsOnTheListThenRaisesItsLineWithinTheStock)
{
    SaleEntry entry(std::nullopt);
    // Units of a product that already wait on this till reduce what can be sold: a B with stock 2
    // has none left, and with stock 3 it has one.
    const auto waitingOfB = [](const QString& id) { return id == "B" ? qint64(2) : qint64(0); };
    // The steps share one entry, so their order matters. A has stock 2: the first scan makes the
    // line, the second raises it and the third is refused. The notice differs between a product
    // that cannot be added at all and a line that has reached its limit.
    const struct {
        ProductRef scanned;
        QStringList lines;
        QString notice; // empty: none
    } steps[] = {
        {product("A", 2), {"A×1"}, ""},
        {product("A", 2), {"A×2"}, ""}, // the product read again: the bill's own line is raised
        {product("A", 2), {"A×2"}, "Quantity not available"},
        {product("Z", 0), {"A×2"}, "Item not available"},
        {product("B", 2), {"A×2"}, "Item not available"}, // both units wait on this till
        {product("B", 3), {"A×2", "B×1"}, ""},
    };
    for (const auto& step : steps) {
        const PickOutcome outcome = entry.addScanned(step.scanned, waitingOfB);
        EXPECT_EQ(linesOf(entry.lines()), step.lines) << step.scanned->id->toStdString();
        EXPECT_EQ(outcome.changed, step.notice.isEmpty());
        EXPECT_EQ(outcome.notices.empty() ? QString() : outcome.notices.front().second, step.notice);
    }
    // The three refused scans are absent: only units that changed the bill count as added.
    EXPECT_EQ(idsOf(entry.addedProducts()), QStringList({"A", "A", "B"}));
    EXPECT_TRUE(entry.hasUnparkedLines());
}

TEST(PurchaseEntry, AScannedUnitAddsItsLineOnceThenRaisesItWithoutAStockCheck)
{
    PurchaseEntry entry(std::nullopt);
    // The three scans of R are separate objects with stock 0, yet they end on one line of 3.
    // Picking from the list would have made three lines, so scanning and picking differ here.
    for (const ProductRef& scanned : {product("R", 0), product("R", 0), product("S", 0), product("R", 0)})
        EXPECT_TRUE(entry.addScanned(scanned).changed);
    EXPECT_EQ(linesOf(entry.lines()), QStringList({"R×3", "S×1"}));
}
