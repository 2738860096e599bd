// The picking rules of the product list: card taps, plus and minus against the stock figure and the
// purchase limits, and products read again shown with the bill's stock and the objects picked.
#include "models/product_picks.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Handed out as a shared pointer because picking writes the new stock figure into this very
// object, and the tests compare objects by identity.
ProductRef product(const char* id, std::optional<qint64> stock)
{
    auto made = std::make_shared<Product>();
    made->id = QString::fromLatin1(id);
    made->quantity = stock;
    return made;
}

enum class Action { tap, plus, minus, oneMore, oneFewer };

struct Step {
    Action action;
    int count; // the card's count afterwards
    std::optional<qint64> stock; // the stock figure afterwards
    std::vector<PickNotice> notices = {};
    bool unchanged = false; // nothing to redraw although no notice was shown
};

struct Scenario {
    const char* what;
    OrderType orderType;
    std::optional<qint64> stock;
    std::vector<Step> steps;
    // Reached through select, which leaves the stock figure as it is, so the first step starts
    // from the scenario's stock.
    int startCount = 0; // units of the product picked before the first step
};

const PickNotice notAvailable{NoticeKind::info, "Item not available"};
const PickNotice over99999{NoticeKind::error, "Total quantity can't exceed 99999"};
const PickNotice over999{NoticeKind::error, "Total quantity can't exceed 999"};

// The first unit of a product leaves its stock figure alone; each further one moves it by one,
// down for a sale and up for a purchase, and minus undoes that. A refused action changes neither
// count nor stock.
TEST(ProductPicks, CardActionsFollowTheStockAndThePurchaseLimits)
{
    // The purchase bounds sit between neighbouring rows: a figure of 98999 still takes a unit and
    // 99000 does not, a count of 998 goes to 999 and 999 stays. When both are passed, both notices
    // come, stock first. An absent stock refuses a sale but counts as 0 for a purchase, so the
    // second unit shows 1.
    const std::vector<Scenario> scenarios = {
        {"sale without stock",
         OrderType::sale,
         0,
         {{Action::tap, 0, 0, {notAvailable}}, {Action::plus, 0, 0, {notAvailable}}}},
        {"sale, stock absent", OrderType::sale, std::nullopt, {{Action::tap, 0, std::nullopt, {notAvailable}}}},
        {"sale of five",
         OrderType::sale,
         5,
         {{Action::tap, 1, 5},
          {Action::plus, 2, 4},
          {Action::plus, 3, 3},
          {Action::minus, 2, 4},
          {Action::tap, 2, 4, {}, true}}},
        {"sale down to the last unit",
         OrderType::sale,
         1,
         {{Action::tap, 1, 1}, {Action::plus, 2, 0}, {Action::plus, 2, 0, {notAvailable}}}},
        {"a tap on one unit drops it", OrderType::sale, 5, {{Action::tap, 1, 5}, {Action::tap, 0, 5}}},
        {"purchase at 98999",
         OrderType::purchase,
         98999,
         {{Action::tap, 1, 98999},
          {Action::plus, 2, 99000},
          {Action::plus, 2, 99000, {over99999}},
          {Action::minus, 1, 98999}}},
        {"purchase above 98999 refuses a tap", OrderType::purchase, 99000, {{Action::tap, 0, 99000, {over99999}}}},
        {"purchase without stock",
         OrderType::purchase,
         std::nullopt,
         {{Action::tap, 1, std::nullopt}, {Action::plus, 2, 1}}},
        {"purchase of 999 units", OrderType::purchase, 5, {{Action::plus, 999, 5, {over999}}}, 999},
        {"purchase, both limits", OrderType::purchase, 99500, {{Action::plus, 999, 99500, {over99999, over999}}}, 999},
        {"purchase of 998 units", OrderType::purchase, 5, {{Action::plus, 999, 6}}, 998},
        {"sale ignores the purchase limits", OrderType::sale, 99500, {{Action::plus, 1000, 99499}}, 999},
        {"keys on a sale of two",
         OrderType::sale,
         2,
         {{Action::oneFewer, 0, 2, {}, true},
          {Action::oneMore, 1, 2},
          {Action::oneMore, 2, 1},
          {Action::oneMore, 3, 0},
          {Action::oneMore, 3, 0, {notAvailable}},
          {Action::oneFewer, 2, 1}}},
        {"keys on a sale without stock", OrderType::sale, 0, {{Action::oneMore, 0, 0, {notAvailable}}}},
        {"keys on a purchase above 98999",
         OrderType::purchase,
         99000,
         {{Action::oneMore, 0, 99000, {over99999}}}},
    };
    for (const Scenario& scenario : scenarios) {
        ProductPicks picks(scenario.orderType, {});
        const ProductRef item = product("p1", scenario.stock);
        const ProductRef other = product("p2", 7);
        picks.select(other); // another product's unit never counts
        for (int i = 0; i < scenario.startCount; ++i)
            picks.select(item);
        int step = 0;
        for (const Step& expected : scenario.steps) {
            PickOutcome outcome;
            switch (expected.action) {
            case Action::tap:
                // A tap depends on the count the card shows: at 0 it picks a unit, at 1 it drops
                // it, and at 2 it does nothing, leaving the count to plus and minus.
                outcome = picks.tap(item, picks.countOf(*item));
                break;
            case Action::plus:
                outcome = picks.plus(item);
                break;
            case Action::minus:
                outcome = picks.minus(item);
                break;
            case Action::oneMore:
                outcome = picks.oneMore(item);
                break;
            case Action::oneFewer:
                outcome = picks.oneFewer(item);
                break;
            }
            ++step;
            EXPECT_EQ(picks.countOf(*item), expected.count) << scenario.what << ", step " << step;
            EXPECT_EQ(item->quantity, expected.stock) << scenario.what << ", step " << step;
            EXPECT_EQ(outcome.notices, expected.notices) << scenario.what << ", step " << step;
            // A notice means that nothing was altered, so an outcome may report a change only when
            // it carries no notice.
            EXPECT_EQ(outcome.changed, expected.notices.empty() && !expected.unchanged)
                << scenario.what << ", step " << step;
        }
        EXPECT_EQ(picks.countOf(*other), 1) << scenario.what;
    }
}

TEST(ProductPicks, UnitsAreKeptOnePerPickInPickOrderAndRemovedFirstFirst)
{
    ProductPicks picks(OrderType::sale, {});
    const ProductRef tea = product("tea", 4);
    const ProductRef salt = product("salt", 4);
    const ProductRef teaReadAgain = product("tea", 4); // the same product, another object
    picks.select(tea);
    picks.select(salt);
    picks.select(tea);
    // The lists compare pointers, so this checks the very objects and their order, not equal ids.
    EXPECT_EQ(picks.units(), ProductList({tea, salt, tea}));
    EXPECT_EQ(picks.countOf(*teaReadAgain), 2) << "counted by id";
    // Removal goes by id and takes the first match, so tea, salt, tea becomes salt, tea although
    // this object was never picked itself.
    picks.remove(*teaReadAgain);
    EXPECT_EQ(picks.units(), ProductList({salt, tea}));
    // Removing a product that has no unit changes nothing.
    picks.remove(*product("rice", 1));
    EXPECT_EQ(picks.units(), ProductList({salt, tea}));
}

// takeIn changes the list it is given in place. For each product a picked object comes first, then
// the bill's stock, then the stock just read.
TEST(ProductPicks, ProductsReadAgainShowTheBillStockAndThePickedObjects)
{
    const auto onBill
        = [](const char* id, std::optional<qint64> stock) { return OrderItemInput{.product = product(id, stock)}; };
    // p1 is on the bill twice and p4 is also picked below, to show which figure wins. The line
    // without a product has to be passed over.
    ProductPicks picks(OrderType::sale,
                       {onBill("p1", 3), onBill("p2", std::nullopt), onBill("p1", 2), onBill("p4", 1),
                        OrderItemInput{.product = nullptr}});
    const ProductRef picked = product("p4", 9);
    picks.select(picked);
    // Selecting kept the 9 and this second unit takes it to 8; the bill's 1 for p4 is not used.
    picks.plus(picked); // 8 left

    ProductList read = {product("p1", 10), product("p2", 10), product("p3", 10), product("p4", 10), product("p5", 10)};
    // Without an id it can match neither a pick nor a bill line, so it keeps its 10.
    read[4]->id.reset();
    // Copies the pointers, not the products, so the last loop can tell an object that was changed
    // from one that was exchanged.
    const ProductList before = read;
    picks.takeIn(read);
    EXPECT_EQ(read[0]->quantity, 2) << "the last bill line of a product wins";
    EXPECT_EQ(read[1]->quantity, std::nullopt) << "a bill line without stock leaves none";
    EXPECT_EQ(read[2]->quantity, 10);
    EXPECT_EQ(read[3], picked) << "the picked object stands in for the product read again";
    EXPECT_EQ(picked->quantity, 8) << "with the stock its picks left";
    EXPECT_EQ(read[4]->quantity, 10);
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(read[i], before[i]) << i;
}

} // namespace

TEST(ProductPicks, ASaleShowsTheStockReadLessTheUnitsWaitingOnThisTill)
{
    // Three units of tea wait, so the stock read of 3 shows as 0 and a sale can no longer pick it.
    const WaitingUnits waiting = [](const QString& id) -> qint64 { return id == "tea" ? 3 : 0; };
    ProductPicks sale(OrderType::sale, {OrderItemInput{.product = product("rusk", 6)}}, waiting);
    ProductList read = {product("tea", 3), product("rusk", 10), product("salt", 2)};
    sale.takeIn(read);
    EXPECT_EQ(read[0]->quantity, 0);
    EXPECT_EQ(read[1]->quantity, 6) << "a product on the bill keeps the bill's figure";
    EXPECT_EQ(read[2]->quantity, 2);
    EXPECT_FALSE(sale.select(read[0]).changed) << "the waiting units are not sold twice";
    EXPECT_TRUE(sale.select(read[2]).changed);

    // The same function is passed, yet a purchase does not subtract the waiting units: 4 stays 4.
    ProductPicks purchase(OrderType::purchase, {}, waiting);
    ProductList bought = {product("tea", 4)};
    purchase.takeIn(bought);
    EXPECT_EQ(bought[0]->quantity, 4);
}
