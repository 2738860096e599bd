/*
 * Exercises two in-memory stores through their public calls: Billing, which parks sale and
 * purchase bills under a string key, and KotCubit, which lists ordered units with a printed mark.
 * The bill tests park bills, read the maps back and compare keys, fields and pointers, while a
 * signal spy counts notifications. The KotCubit tests turn the list into short texts after a step,
 * so a wrong order fails as well as a wrong quantity. A test builds its own store, and within a
 * test later expectations rest on what the earlier steps left behind.
 */
#include "stores/kot_cubit.h"
#include "stores/billing.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Allocates a new line vector per call, so comparing orderItems pointers tells the lines of one
// bill from those of another with equal content. An empty id still yields the gst text "GSTIN-",
// which lets the purchase test show that the store clears the field itself.
OrderInput billOf(const QString& id, const QString& table, const QString& name)
{
    OrderInput bill;
    bill.id = id;
    bill.tableNo = table;
    bill.gst = "GSTIN-" + id;
    bill.modeOfPayment = "Cash";
    bill.reciverName = name;
    bill.businessName = "Buyer Co";
    bill.businessAddress = "MG Road";
    bill.orderItems = std::make_shared<std::vector<OrderItemInput>>();
    bill.orderItems->push_back({.quantity = 1, .product = std::make_shared<Product>()});
    return bill;
}

// Keeps the map's iteration order, so comparing with a QStringList checks the order of the bills
// as well as their presence.
QStringList keysOf(const BillMap& map)
{
    QStringList keys;
    for (const auto& [key, bill] : map)
        keys << key;
    return keys;
}

} // namespace

// Parking under a used key mixes two bills: table and gst come from the new one, lines and payment
// mode from the stored one. With K1 first at table 4 and "Cash", then at table 9 and "UPI", the
// result is table 9 and "Cash".
TEST(Billing, ParkingAgainReplacesInPlaceKeepingTheStoredLinesAndDroppingBuyerDetails)
{
    Billing billing;
    QSignalSpy changed(&billing, &Billing::changed);
    const OrderInput first = billOf("K1", "4", "Asha");
    billing.addSalesBill(first, "K1");
    billing.addSalesBill(billOf("K2", "5", "Ravi"), "K2");
    EXPECT_EQ(keysOf(billing.salesBilling()), QStringList({"K1", "K2"}));

    // Holding this pointer keeps the first bill alive after the second parking, so the two objects
    // can be compared below.
    const OrderInputRef stored = billing.salesBilling().value("K1");
    // Both sides are shared pointers, so this passes when the store holds the very same vector,
    // not an equal copy.
    EXPECT_EQ(stored->orderItems, first.orderItems);
    EXPECT_EQ(stored->tableNo, "4");
    EXPECT_FALSE(stored->reciverName || stored->businessName || stored->businessAddress);

    OrderInput again = billOf("K1", "9", "Asha");
    again.modeOfPayment = "UPI";
    again.gst = "GSTIN-new";
    billing.addSalesBill(again, "K1");
    const BillMap sales = billing.salesBilling();
    EXPECT_EQ(keysOf(sales), QStringList({"K1", "K2"}));
    const OrderInputRef replaced = sales.value("K1");
    // The second parking puts a new object in the map. Code that kept an earlier pointer goes on
    // seeing the old bill, though both share one line vector.
    EXPECT_NE(replaced, stored);
    EXPECT_EQ(replaced->orderItems, first.orderItems) << "the lines the entry screen edits stay";
    EXPECT_EQ(replaced->modeOfPayment, "Cash");
    EXPECT_EQ(replaced->tableNo, "9");
    EXPECT_EQ(replaced->gst, "GSTIN-new");
    // Two first parkings and one replacement make three signals, so replacing notifies as well.
    EXPECT_EQ(changed.count(), 3);
}

TEST(Billing, ABillSentOnceKeepsItsInvoiceNumberAndKeyWhenParkedAgain)
{
    using Park = void (Billing::*)(const OrderInput&, const QString&);
    // Both parking methods have the same signature, so one body covers sales and purchases; the
    // flag below picks the map to read.
    for (const Park park : {&Billing::addSalesBill, &Billing::addPurchaseBill}) {
        Billing billing;
        (billing.*park)(billOf("K1", "4", "Asha"), "K1");
        const bool sale = park == &Billing::addSalesBill;
        const BillMap parked = sale ? billing.salesBilling() : billing.purchaseBilling();
        // The reference points into a bill owned by a shared pointer in the local map, so parked
        // must outlive the uses of stored.
        OrderInput& stored = *parked.value("K1");
        EXPECT_FALSE(stored.submission);
        // Writing through the shared bill puts the submission into the store without another
        // parking call.
        stored.submission = OrderSubmission{.invoiceNumber = "05012024134512"};
        // The key is taken before the second parking and asked for again afterwards with the same
        // path and body, so equal results show that the key's state moved to the new bill.
        const api::ActionKey key = stored.submission->key.keyFor("/salesOrder/new", {{"a", 1}});

        (billing.*park)(billOf("K1", "9", "Asha"), "K1"); // edited and parked again after a failed send
        const BillMap again = sale ? billing.salesBilling() : billing.purchaseBilling();
        OrderInput& replaced = *again.value("K1");
        // Stops the test here if the submission is gone, because the next lines dereference the
        // optional.
        ASSERT_TRUE(replaced.submission) << sale;
        EXPECT_EQ(replaced.submission->invoiceNumber, "05012024134512");
        EXPECT_EQ(replaced.submission->key.keyFor("/salesOrder/new", {{"a", 1}}), key);
    }
}

// The six signals are three parkings and three removals. Two of those removals find nothing to
// remove: the key "missing", and P2 asked of the sales side.
TEST(Billing, PurchaseBillsCarryMinusOneAndRemovalAlwaysNotifies)
{
    Billing billing;
    QSignalSpy changed(&billing, &Billing::changed);
    billing.addPurchaseBill(billOf("", "7", "Supplier"), "P1");
    billing.addPurchaseBill(billOf("", "8", "Supplier"), "P2");
    const BillMap purchases = billing.purchaseBilling();
    ASSERT_EQ(keysOf(purchases), QStringList({"P1", "P2"}));
    for (const auto& [key, bill] : purchases) {
        // The bills went in with an empty id and tables 7 and 8, so the "-1" in both fields is
        // written by the store.
        EXPECT_EQ(bill->id, "-1");
        EXPECT_EQ(bill->tableNo, "-1");
        EXPECT_FALSE(bill->gst.has_value());
        EXPECT_EQ(bill->modeOfPayment, "Cash");
    }
    EXPECT_TRUE(billing.salesBilling().empty());

    OrderInput again = billOf("", "9", "Supplier");
    again.modeOfPayment = "UPI";
    billing.addPurchaseBill(again, "P1");
    const BillMap reparked = billing.purchaseBilling();
    ASSERT_EQ(keysOf(reparked), QStringList({"P1", "P2"}));
    EXPECT_EQ(reparked.value("P1")->orderItems, purchases.value("P1")->orderItems) << "the stored lines stay";
    EXPECT_EQ(reparked.value("P1")->modeOfPayment, "Cash");
    EXPECT_EQ(reparked.value("P1")->tableNo, "-1");

    billing.removePurchaseBillItems("missing");
    EXPECT_EQ(billing.purchaseBilling().size(), 2u);
    billing.removePurchaseBillItems("P1");
    EXPECT_EQ(keysOf(billing.purchaseBilling()), QStringList({"P2"}));
    // P2 is parked as a purchase, so removing it from the sales side must leave it in place; the
    // two kinds do not share keys.
    billing.removeSalesBillItems("P2");
    EXPECT_EQ(billing.purchaseBilling().size(), 1u);
    EXPECT_EQ(changed.count(), 6);
}

// Adding or removing keys in a returned map stays local to it, but editing a bill reached through
// it changes the stored one, with no further parking call needed.
TEST(Billing, TheReturnedMapIsACopyButTheBillsAreShared)
{
    Billing billing;
    billing.addSalesBill(billOf("K1", "1", "Asha"), "K1");
    BillMap copy = billing.salesBilling();
    copy.remove("K1");
    copy.insert("K9", std::make_shared<OrderInput>());
    EXPECT_EQ(keysOf(billing.salesBilling()), QStringList({"K1"}));

    // Four separate map copies are made here. A write through one is seen through the next because
    // they hold pointers to the same bill.
    billing.salesBilling().value("K1")->modeOfPayment = "Credit";
    billing.salesBilling().value("K1")->orderItems->front().quantity = 3;
    EXPECT_EQ(billing.salesBilling().value("K1")->modeOfPayment, "Credit");
    EXPECT_EQ(billing.salesBilling().value("K1")->orderItems->front().quantity, 3);
}

namespace {

// Leaves isPrinted at the model's default, which the first expected entry shows as "no".
KotRef kot(const QString& orderId, const QString& name, int qty)
{
    return std::make_shared<KotModel>(KotModel{.orderId = orderId, .name = name, .qty = qty});
}

// Entries as "orderId/name/qty/isPrinted".
QStringList entriesOf(const KotCubit& cubit)
{
    QStringList texts;
    for (const KotRef& e : cubit.state())
        texts << QStringLiteral("%1/%2/%3/%4").arg(e->orderId, e->name).arg(e->qty).arg(e->isPrinted);
    return texts;
}

} // namespace

TEST(KotCubit, EntriesMergeByBillAndNameUntilPrinted)
{
    // The steps run in order on one cubit, so an entry list is the result of the steps up to and
    // including its own; moving or dropping a step changes the lists after it.
    struct Step {
        const char* what;
        std::function<void(KotCubit&)> run;
        QStringList entries;
    };
    const std::vector<Step> steps = {
        {"first units", [](KotCubit& c) { c.insertKot({kot("A", "Tea", 2)}); }, {"A/Tea/2/no"}},
        {"same bill and name add up", [](KotCubit& c) { c.insertKot({kot("A", "Tea", 1)}); }, {"A/Tea/3/no"}},
        {"another bill keeps its own entry",
         [](KotCubit& c) {
             c.insertKot({kot("B", "Tea", 1), kot("A", "Dosa", 1)});
         },
         {"A/Tea/3/no", "B/Tea/1/no", "A/Dosa/1/no"}},
        {"printing marks only bill A",
         [](KotCubit& c) { c.updateKot("A"); },
         {"A/Tea/3/yes", "B/Tea/1/no", "A/Dosa/1/yes"}},
        {"after printing a new entry starts",
         [](KotCubit& c) { c.insertKot({kot("A", "Tea", 1)}); },
         {"A/Tea/3/yes", "B/Tea/1/no", "A/Dosa/1/yes", "A/Tea/1/no"}},
        {"minus on a printed-only name changes nothing",
         [](KotCubit& c) { c.deleteKot("A", "Dosa"); },
         {"A/Tea/3/yes", "B/Tea/1/no", "A/Dosa/1/yes", "A/Tea/1/no"}},
        {"minus on the last unit removes the unprinted entry",
         [](KotCubit& c) { c.deleteKot("A", "Tea"); },
         {"A/Tea/3/yes", "B/Tea/1/no", "A/Dosa/1/yes"}},
        {"printing a bill without entries changes nothing",
         [](KotCubit& c) { c.updateKot("Z"); },
         {"A/Tea/3/yes", "B/Tea/1/no", "A/Dosa/1/yes"}},
    };
    KotCubit cubit;
    int published = 0;
    // The total must equal the number of steps, so calls that leave the list unchanged are
    // expected to publish too, and an insert of two entries counts once.
    cubit.listen([&](const std::vector<KotRef>&) { ++published; });
    for (const Step& step : steps) {
        step.run(cubit);
        EXPECT_EQ(entriesOf(cubit), step.entries) << step.what;
    }
    EXPECT_EQ(published, int(steps.size()));
}

TEST(KotCubit, MinusLowersABiggerEntryAndGetKotListsOnlyUnprintedRecords)
{
    KotCubit cubit;
    cubit.insertKot({kot("A", "Tea", 3), kot("A", "Vada", 1)});
    cubit.deleteKot("A", "Tea");
    EXPECT_EQ(entriesOf(cubit), QStringList({"A/Tea/2/no", "A/Vada/1/no"}));
    cubit.updateKot("A");
    cubit.insertKot({kot("A", "Tea", 1)});

    const auto records = cubit.getKot();
    ASSERT_EQ(records.size(), 1u);
    // Compares the dumped text, so the order of the keys and the number type of qty matter as well
    // as the values.
    EXPECT_EQ(records[0].dump(), R"({"orderId":"A","name":"Tea","qty":1,"isPrinted":"no"})");
    EXPECT_EQ(cubit.state().size(), 3u) << "getKot leaves the list alone";
}

// Marking goes by the quantity on the ticket, not by the entry's present one. Tea is on the ticket
// with 2 and grows to 5 meanwhile, so it splits into 2 printed and 3 open, the open rest placed
// right after the printed part.
TEST(KotCubit, APrintedTicketMarksWhatItHeldAndLeavesUnitsAddedSinceOpen)
{
    KotCubit cubit;
    cubit.insertKot({kot("A", "Tea", 2), kot("A", "Vada", 1), kot("B", "Tea", 1)});
    // The records are copies of the quantities at this moment; the insert below does not change
    // them.
    const std::vector<nlohmann::ordered_json> ticket = cubit.getKot();
    cubit.insertKot({kot("A", "Tea", 3), kot("A", "Dosa", 1)}); // added while the ticket was on its way
    EXPECT_EQ(entriesOf(cubit), QStringList({"A/Tea/5/no", "A/Vada/1/no", "B/Tea/1/no", "A/Dosa/1/no"}));

    // The ticket's third record, Tea of bill B, is left out on purpose, so that entry must stay
    // open.
    cubit.markPrinted({ticket[0], ticket[1]});
    EXPECT_EQ(entriesOf(cubit),
              QStringList({"A/Tea/2/yes", "A/Tea/3/no", "A/Vada/1/yes", "B/Tea/1/no", "A/Dosa/1/no"}));
    const auto open = cubit.getKot();
    ASSERT_EQ(open.size(), 3u) << "the next ticket holds what is still to prepare";
    EXPECT_EQ(open[0]["qty"], 3);
}
