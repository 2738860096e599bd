/*
 * Checks that open bills and kitchen entries outlast a restart of the till. The first tests turn
 * them into a JSON record and back in memory; the others run the keeper on a temporary folder,
 * where a second TillRun on the same folder plays the next program start. Billing and KotCubit
 * hold the live state; TillKeeper writes it down for the open shop as it changes and puts it back
 * through resumeLastShop. Opening a shop decides whose bills are in the stores, so tests open or
 * resume one before they look.
 */
#include "models/party.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"
#include "stores/open_tables.h"
#include "stores/till_keeper.h"
#include "support/core/recording_notices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using models::json;

ProductRef productOf(const QString& id, double price, qint64 stock)
{
    // No saleCGST here: the missing key reads as the text "null", which the round trip below has
    // to keep.
    json map = {{"_id", id.toStdString()}, {"name", "Tea " + id.toStdString()},
                {"sellingPrice", price},   {"quantity", stock},
                {"purchasePrice", 8.25},   {"createdAt", "2026-12-01T10:00:00.000Z"},
                {"GSTRate", "18"},         {"baseSellingPrice", "100.00"},
                {"saleSGST", "9"},         {"expiryDate", "2027-03-31"}};
    return std::make_shared<Product>(Product::fromMap(map));
}

OrderInput saleBill(const QString& id, const QString& table, std::vector<OrderItemInput> lines)
{
    OrderInput bill;
    bill.id = id;
    bill.tableNo = table;
    bill.orderItems = std::make_shared<std::vector<OrderItemInput>>(std::move(lines));
    return bill;
}

KotRef kitchenEntry(const QString& orderId, const QString& name, int qty, const QString& printed)
{
    return std::make_shared<KotModel>(KotModel{orderId, name, qty, printed});
}

// One till with its stores and keeper on a folder that outlives it, as a program run.
struct TillRun {
    // Members are built in the order of their declaration below, so the keeper is made after the
    // stores it works on and destroyed before them.
    explicit TillRun(const QString& folder) : keeper(billing, kitchen, TillStore(folder)) {}
    Billing billing;
    KotCubit kitchen;
    TillKeeper keeper;
};

class OpenTablesOnDisk : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Needs `dir` to be built first. The folder itself does not exist yet; a run makes it.
    QString folder = dir.path() + "/till";
    RecordingNotices notices;
};

} // namespace

TEST(OpenTablesRecord, ReadsBackEveryBillFieldAndSharesOneProductAcrossLines)
{
    // The same pointer goes into k1 and k2, so that the sharing can be checked after reading.
    const ProductRef tea = productOf("p1", 118.0, 7);
    OrderInput sale = saleBill("1734250000", "4", {{2, tea}, {1, productOf("p2", 10.5, 3)}});
    sale.modeOfPayment = "Credit";
    sale.gst = "29ABCDE1234F1Z5";
    sale.reciverName = "Asha";
    sale.businessName = "Buyer & Co";
    sale.businessAddress = "MG Road, Pune";
    sale.party = std::make_shared<Party>(Party::fromMap({{"_id", "c1"},
                                                         {"name", "Asha"},
                                                         {"phoneNumber", 9876543210LL},
                                                         {"type", "customer"},
                                                         {"createdAt", "2026-11-02T08:00:00.000Z"},
                                                         {"balance", -250}}));
    BillMap sales;
    sales.insert("k1", std::make_shared<OrderInput>(sale));
    sales.insert("k2", std::make_shared<OrderInput>(saleBill("1734250099", "", {{5, tea}})));
    BillMap purchases;
    purchases.insert("k3", std::make_shared<OrderInput>(saleBill("-1", "-1", {{3, productOf("p3", 40, 0)}})));
    const std::vector<KotRef> kitchen
        = {kitchenEntry("1734250000", "Tea p1", 2, "yes"), kitchenEntry("1734250000", "Tea p1", 1, "no")};

    const json record = openTablesToJson(sales, purchases, kitchen);
    // Goes through text and back, as a file would, so a value that is lost in writing or parsing
    // is caught.
    const OpenTables back = openTablesFromJson(json::parse(record.dump()));

    ASSERT_EQ(back.sales.size(), 2u);
    const OrderInputRef first = back.sales.value("k1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "1734250000");
    EXPECT_EQ(first->tableNo, "4");
    EXPECT_EQ(first->modeOfPayment, "Credit");
    EXPECT_EQ(first->gst, "29ABCDE1234F1Z5");
    EXPECT_EQ(first->businessName, "Buyer & Co");
    EXPECT_EQ(first->businessAddress, "MG Road, Pune");
    ASSERT_TRUE(first->party);
    EXPECT_EQ(first->party->id, "c1");
    EXPECT_EQ(first->party->phoneNumber, "9876543210");
    EXPECT_EQ(first->party->balance, Money::ofRupees(-250));
    ASSERT_EQ(first->orderItems->size(), 2u);
    const Product& readTea = *first->orderItems->at(0).product;
    EXPECT_EQ(first->orderItems->at(0).quantity, 2);
    EXPECT_EQ(readTea.sellingPrice, 118.0);
    EXPECT_EQ(readTea.purchasePrice, 8.25);
    EXPECT_EQ(readTea.quantity, 7);
    EXPECT_EQ(readTea.GSTRate, "18");
    EXPECT_EQ(readTea.saleCGST, "null");
    EXPECT_EQ(readTea.baseSellingPrice, "100.00");
    EXPECT_EQ(readTea.createdAt, tea->createdAt);
    EXPECT_EQ(readTea.expiryDate, QDate(2027, 3, 31));
    // The same product in two bills is one object again, as when it was picked.
    EXPECT_EQ(first->orderItems->at(0).product, back.sales.value("k2")->orderItems->at(0).product);
    EXPECT_EQ(back.sales.value("k2")->tableNo, "");
    EXPECT_EQ(back.purchases.value("k3")->orderItems->at(0).quantity, 3);
    // Two entries of the same order and dish stay apart and in sequence; merging them would lose
    // which one was printed.
    ASSERT_EQ(back.kitchen.size(), 2u);
    EXPECT_TRUE(back.kitchen[0]->printed());
    EXPECT_FALSE(back.kitchen[1]->printed());
    EXPECT_EQ(back.kitchen[1]->qty, 1);
}

TEST(OpenTablesRecord, APlaceOfSupplyAndThePartysGstinAreKeptAndOldRecordsReadWithout)
{
    OrderInput sale = saleBill("1734250000", "4", {{1, productOf("p1", 118.0, 7)}});
    sale.placeOfSupply = "29";
    sale.party = std::make_shared<Party>(Party::fromMap(
        {{"_id", "c1"}, {"name", "Asha"}, {"gstin", "29AAGCB7383J1Z4"}, {"createdAt", "2026-11-02T08:00:00.000Z"}}));
    BillMap sales;
    sales.insert("k1", std::make_shared<OrderInput>(sale));
    json record = openTablesToJson(sales, {}, {});
    const OrderInputRef back = openTablesFromJson(json::parse(record.dump())).sales.value("k1");
    ASSERT_TRUE(back && back->party);
    EXPECT_EQ(back->placeOfSupply, "29");
    EXPECT_EQ(back->party->gstin, "29AAGCB7383J1Z4");

    // A reference into `record`, so the erasures change the record that is read next.
    json& kept = record["sales"][0]["bill"];
    kept.erase("placeOfSupply");
    kept["party"].erase("gstin");
    const OrderInputRef old = openTablesFromJson(record).sales.value("k1");
    ASSERT_TRUE(old && old->party);
    // A missing key reads as an empty optional and not as an error, so a record without it still
    // opens.
    EXPECT_FALSE(old->placeOfSupply);
    EXPECT_FALSE(old->party->gstin);
}

TEST(OpenTablesRecord, ASentBillRetriesUnderItsFirstNumberAndKeyAfterARestart)
{
    OrderInput sent = saleBill("1", "4", {{1, productOf("p1", 118, 7)}});
    const json body = {{"invoiceNum", "15122026103000"}, {"modeOfPayment", "Cash"}};
    sent.submission = OrderSubmission{"15122026103000", {}};
    // keyFor gives a key for this path and body; asked again with the same pair it must return the
    // same key, also after the record was read back.
    const api::ActionKey first = sent.submission->key.keyFor("/salesOrder/new", body);
    BillMap sales;
    sales.insert("k1", std::make_shared<OrderInput>(sent));

    const OpenTables back = openTablesFromJson(json::parse(openTablesToJson(sales, {}, {}).dump()));
    OrderInputRef restored = back.sales.value("k1");
    ASSERT_TRUE(restored && restored->submission);
    EXPECT_EQ(restored->submission->invoiceNumber, "15122026103000");
    EXPECT_EQ(restored->submission->key.keyFor("/salesOrder/new", body), first);
    // A changed bill is a new action, as before the restart.
    EXPECT_NE(restored->submission->key.keyFor("/salesOrder/new", {{"modeOfPayment", "UPI"}}), first);
}

TEST(OpenTablesRecord, EveryKeyASentBillWentOutUnderStaysItsOwnAfterARestart)
{
    OrderInput sent = saleBill("1", "4", {{1, productOf("p1", 118, 7)}});
    sent.submission = OrderSubmission{"15122026103000", {}};
    // The submission's own keyFor also notes each new key in sentKeys, so a bill that was edited
    // between two sendings has two.
    const api::ActionKey first = sent.submission->keyFor("/salesOrder/new", {{"modeOfPayment", "Cash"}});
    const api::ActionKey edited = sent.submission->keyFor("/salesOrder/new", {{"modeOfPayment", "UPI"}});
    sent.submission->keyFor("/salesOrder/new", {{"modeOfPayment", "UPI"}}); // the same request again
    const std::vector<QByteArray> own{first.text(), edited.text()};
    ASSERT_EQ(sent.submission->sentKeys, own);
    BillMap sales;
    sales.insert("k1", std::make_shared<OrderInput>(sent));
    json record = openTablesToJson(sales, {}, {});
    EXPECT_EQ(openTablesFromJson(record).sales.value("k1")->submission->sentKeys, own);

    // A bill kept before its keys were: the key it goes under is its own.
    record["sales"][0]["bill"]["submission"].erase("sentKeys");
    EXPECT_EQ(openTablesFromJson(record).sales.value("k1")->submission->sentKeys,
              std::vector<QByteArray>{edited.text()});
}

TEST(OpenTablesRecord, RefusesBrokenRecords)
{
    // Most of the broken records are copies of this valid empty one with one thing wrong, so each
    // failure has a single cause.
    const json good = openTablesToJson({}, {}, {});
    json noVersion = good;
    noVersion.erase("version");
    json lineWithoutQuantity = good;
    // json::array says outright that this is a list: bare braces around pairs that start with a
    // text would be taken as an object.
    lineWithoutQuantity["sales"] = json::array(
        {{{"key", "k"}, {"bill", {{"orderItems", json::array({{{"product", productOf("p", 1, 1)->toMap()}}})}}}}});
    json productWithoutTime = good;
    json product = productOf("p", 1, 1)->toMap();
    product.erase("createdAt");
    productWithoutTime["sales"] = json::array(
        {{{"key", "k"}, {"bill", {{"orderItems", json::array({{{"quantity", 1}, {"product", product}}})}}}}});
    json salesNotAList = good;
    salesNotAList["sales"] = "none";

    for (const json& broken : {json("text"), noVersion, lineWithoutQuantity, productWithoutTime, salesNotAList})
        EXPECT_THROW(openTablesFromJson(broken), models::ReadError) << broken.dump();
}

TEST_F(OpenTablesOnDisk, ANewRunShowsTheParkedBillsAndKitchenEntriesOfTheLastShop)
{
    {
        TillRun run(folder);
        run.keeper.openShop("owner@shop.in");
        run.billing.addSalesBill(saleBill("1", "4", {{2, productOf("p1", 118, 7)}}), "k1");
        run.billing.addPurchaseBill(saleBill("-1", "-1", {{1, productOf("p2", 5, 0)}}), "k2");
        run.kitchen.insertKot({kitchenEntry("1", "Tea p1", 2, "no")});
        // Marks the entry of order 1 as printed; the one put in afterwards is not, so the two
        // flags differ after the restart.
        run.kitchen.updateKot("1");
        run.kitchen.insertKot({kitchenEntry("1", "Tea p1", 1, "no")});
    } // the run ends without any closing step, as on a crash

    TillRun next(folder);
    // No shop is named: which one was open last is read from the folder.
    next.keeper.resumeLastShop();
    ASSERT_EQ(next.billing.salesBilling().size(), 1u);
    EXPECT_EQ(next.billing.salesBilling().value("k1")->tableNo, "4");
    EXPECT_EQ(next.billing.salesBilling().value("k1")->orderItems->at(0).quantity, 2);
    EXPECT_EQ(next.billing.purchaseBilling().size(), 1u);
    ASSERT_EQ(next.kitchen.state().size(), 2u);
    EXPECT_TRUE(next.kitchen.state()[0]->printed());
    EXPECT_FALSE(next.kitchen.state()[1]->printed());
    EXPECT_TRUE(notices.notices.empty());

    const QFileInfo folderInfo(folder);
    // Masks the bits that would let the group list the folder and others list or enter it; the
    // files below are checked for reading.
    EXPECT_EQ(folderInfo.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << file.fileName().toStdString();
}

TEST_F(OpenTablesOnDisk, AnotherShopNeverSeesTheFirstShopsBills)
{
    TillRun run(folder);
    run.keeper.openShop("a@shop.in");
    run.billing.addSalesBill(saleBill("1", "4", {{1, productOf("p1", 10, 5)}}), "a-bill");
    // Closing empties the stores but not the saved record, from which a-bill comes back below.
    run.keeper.closeShop();
    EXPECT_TRUE(run.billing.salesBilling().empty());

    run.keeper.openShop("b@shop.in");
    EXPECT_TRUE(run.billing.salesBilling().empty());
    run.billing.addSalesBill(saleBill("2", "7", {{1, productOf("p1", 10, 5)}}), "b-bill");
    // Goes from one shop straight to the other without closing: b-bill must leave the stores as
    // the first shop's bills come in, hence the count of one.
    run.keeper.openShop("a@shop.in");
    ASSERT_EQ(run.billing.salesBilling().size(), 1u);
    EXPECT_TRUE(run.billing.salesBilling().contains("a-bill"));

    // Signed out: a new run puts nothing back.
    run.keeper.closeShop();
    TillRun next(folder);
    next.keeper.resumeLastShop();
    EXPECT_TRUE(next.billing.salesBilling().empty());
}

TEST_F(OpenTablesOnDisk, BillsParkedBeforeTheShopIsKnownStayWithIt)
{
    TillRun run(folder);
    run.billing.addSalesBill(saleBill("1", "2", {{1, productOf("p1", 10, 5)}}), "early");
    // With no shop open before, the bills already in the stores go to the one that opens. Opening
    // also writes them, as no further change follows before the next run reads the folder.
    run.keeper.openShop("owner@shop.in");
    EXPECT_TRUE(run.billing.salesBilling().contains("early"));

    TillRun next(folder);
    next.keeper.resumeLastShop();
    EXPECT_TRUE(next.billing.salesBilling().contains("early"));
}

TEST_F(OpenTablesOnDisk, ADamagedFileIsSetAsideWithOneNotice)
{
    {
        TillRun run(folder);
        run.keeper.openShop("owner@shop.in");
        run.billing.addSalesBill(saleBill("1", "2", {{1, productOf("p1", 10, 5)}}), "k1");
    }
    const QStringList files = QDir(folder).entryList({"open-tables-*.json"});
    ASSERT_EQ(files.size(), 1);
    const QString path = folder + "/" + files.first();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid up to the point where it breaks off, like a write cut short.
    file.write("{\"version\": 1, \"sales\": [");
    file.close();

    TillRun next(folder);
    next.keeper.resumeLastShop();
    EXPECT_TRUE(next.billing.salesBilling().empty());
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].first, NoticeKind::error);
    // The damaged contents stay under a new name, so the next save does not overwrite them.
    EXPECT_TRUE(QFile::exists(path + ".damaged"));

    // The till goes on: the next bill is kept again.
    next.billing.addSalesBill(saleBill("3", "1", {{1, productOf("p1", 10, 5)}}), "k3");
    // `next` is still alive and no event loop has run in between, so the bill must have been
    // written by the call that added it.
    TillRun third(folder);
    third.keeper.resumeLastShop();
    EXPECT_TRUE(third.billing.salesBilling().contains("k3"));
}

TEST_F(OpenTablesOnDisk, EveryDamagedFileIsKeptBesideTheOnesBefore)
{
    // Pairs each damage with the suffix its copy must get: the first takes .damaged, and as that
    // name is then in use the second takes .damaged.1.
    const std::vector<std::pair<QByteArray, QString>> damages
        = {{"{\"version\": 1, \"sales\": [", ".damaged"}, {"not json at all", ".damaged.1"}};
    QString path;
    for (const auto& [damage, copy] : damages) {
        {
            TillRun run(folder);
            run.keeper.openShop("owner@shop.in");
            run.billing.addSalesBill(saleBill("1", "2", {{1, productOf("p1", 10, 5)}}), "k1");
        }
        // The pattern has to match the whole name, so copies ending in .damaged are not picked up.
        // The shop is the same in both rounds, and the check below relies on the path being the
        // same too.
        path = folder + "/" + QDir(folder).entryList({"open-tables-*.json"}).value(0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage);
        file.close();
        TillRun next(folder);
        next.keeper.resumeLastShop();
        EXPECT_TRUE(next.billing.salesBilling().empty());
    }
    // Read only after both rounds, to show that the second copy has not replaced the first.
    for (const auto& [damage, copy] : damages) {
        QFile kept(path + copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << copy.toStdString();
        EXPECT_EQ(kept.readAll(), damage) << copy.toStdString();
    }
}

TEST_F(OpenTablesOnDisk, AFolderThatCannotBeWrittenGivesANoticeAndTheTillGoesOn)
{
    // A file of that name keeps the folder from being made whatever rights the user has; changed
    // permissions would not stop root.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a plain file where the folder should be
    blocker.close();
    TillRun run(folder);
    run.keeper.openShop("owner@shop.in");
    // Drops what opening the shop may have reported, so the count below belongs to adding the
    // bill.
    notices.notices.clear();
    run.billing.addSalesBill(saleBill("1", "2", {{1, productOf("p1", 10, 5)}}), "k1");
    // The bill stays in memory: a failed save is reported, not undone.
    EXPECT_TRUE(run.billing.salesBilling().contains("k1"));
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].first, NoticeKind::error);
}
