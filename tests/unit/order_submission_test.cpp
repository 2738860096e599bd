// New orders: the bodies against golden JSON text, and CheckoutCubit against a scripted server.
#include "common/service_settings.h"
#include "models/party.h"
#include "services/api_v1/reply.h"
#include "services/invoice_clash.h"
#include "state/checkout_cubit.h"
#include "support/core/await_task.h"
#include "support/core/manual_network_time.h"
#include "support/core/platform_recorders.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"
#include "support/core/test_bills.h"

#include <gtest/gtest.h>

using api::json;

using namespace test_bills;

namespace {

// Gives a new bill on each call. Bills are shared by pointer and a submission writes its invoice
// number and sent keys into them, so a test that needs an unsent bill must call this again and not
// reuse one.
OrderInputRef cashSale()
{
    OrderInputRef sale = twoLineBill();
    sale->modeOfPayment = "Cash";
    return sale;
}

} // namespace

TEST(OrderBodies, SaleAndPurchaseBodiesAreByteExact)
{
    // As a double, 0.1 + 0.2 is 0.30000000000000004, and the purchase body must carry all those
    // digits, unrounded. No saleSGST is given here, yet the sale body sends 6.465 for it, the same
    // as the CGST.
    OrderInputRef credit = bill({{3,
                                  product("p3",
                                          {.sellingPrice = 84.75,
                                           .purchasePrice = 0.1 + 0.2,
                                           .baseSellingPrice = "71.82",
                                           .saleCGST = "6.465",
                                           .saleIGST = "12.93"})}});
    credit->modeOfPayment = "Credit";
    credit->party = party("64f0c0ffee0000000000000a");
    credit->reciverName = "Ravi";
    credit->businessName = "Ravi Stores";
    credit->businessAddress = "12 MG Road";
    credit->gst = "29ABCDE1234F1Z5";

    // With nothing set, every sale key is still written: orderItems goes out as null, not as an
    // empty list, and only invoiceNum has a value.
    OrderInputRef noLines = std::make_shared<OrderInput>();

    // Comparing dumped text pins key order and number form as well as values: 118.0 keeps its
    // decimal and tax figures stay strings. The keys are not alphabetical, so the json type has to
    // keep insertion order. A sale sends the selling price (118.0 for p1) and a purchase the
    // purchase price (90.5).
    const std::vector<std::pair<json, std::string>> cases = {
        {cashSale()->toSaleOrderMap("05012024134512"),
         R"({"orderItems":[)"
         R"({"price":118.0,"quantity":2,"product":"p1","saleCGST":"9.00","saleSGST":"9.00","baseSellingPrice":"100.0","saleIGST":"18.00"},)"
         R"({"price":50.0,"quantity":1,"product":"p2","saleCGST":"0","saleSGST":"0","baseSellingPrice":"0","saleIGST":"0"}],)"
         R"("modeOfPayment":"Cash","party":null,"invoiceNum":"05012024134512",)"
         R"("reciverName":null,"businessName":null,"businessAddress":null,"gst":null})"},
        {credit->toSaleOrderMap("31122026235959"),
         R"({"orderItems":[)"
         R"({"price":84.75,"quantity":3,"product":"p3","saleCGST":"6.465","saleSGST":"6.465","baseSellingPrice":"71.82","saleIGST":"12.93"}],)"
         R"("modeOfPayment":"Credit","party":"64f0c0ffee0000000000000a","invoiceNum":"31122026235959",)"
         R"("reciverName":"Ravi","businessName":"Ravi Stores","businessAddress":"12 MG Road","gst":"29ABCDE1234F1Z5"})"},
        {noLines->toSaleOrderMap("1"),
         R"({"orderItems":null,"modeOfPayment":null,"party":null,"invoiceNum":"1",)"
         R"("reciverName":null,"businessName":null,"businessAddress":null,"gst":null})"},
        {cashSale()->toPurchaseOrderMap("05012024134512"),
         R"({"orderItems":[{"price":90.5,"quantity":2,"product":"p1"},{"price":40.0,"quantity":1,"product":"p2"}],)"
         R"("modeOfPayment":"Cash","party":null,"invoiceNum":"05012024134512"})"},
        {credit->toPurchaseOrderMap("7"), // buyer details never travel with a purchase
         R"({"orderItems":[{"price":0.30000000000000004,"quantity":3,"product":"p3"}],)"
         R"("modeOfPayment":"Credit","party":"64f0c0ffee0000000000000a","invoiceNum":"7"})"},
    };
    for (const auto& [body, golden] : cases)
        EXPECT_EQ(body.dump(), golden);
}

TEST(OrderBodies, AChosenPlaceOfSupplyGoesLastOnASaleOnly)
{
    OrderInputRef sale = cashSale();
    sale->placeOfSupply = "29";
    const json saleBody = sale->toSaleOrderMap("05012024134512");
    EXPECT_EQ(saleBody.back(), "29");
    EXPECT_EQ(std::prev(saleBody.end()).key(), "placeOfSupply");
    EXPECT_FALSE(sale->toPurchaseOrderMap("05012024134512").contains("placeOfSupply"));
    // Unset and empty text both leave the key out, whereas the unset buyer fields of a sale are
    // sent as null.
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>("")}) {
        sale->placeOfSupply = none;
        EXPECT_FALSE(sale->toSaleOrderMap("05012024134512").contains("placeOfSupply")) << "the shop's state";
    }
}

namespace {

// index() picks the name by position, so this list must follow the order of CheckoutState's
// alternatives; adding or moving one there means changing it here too.
std::string describe(const CheckoutState& state)
{
    static const char* const names[] = {"Initial", "Loading", "Success", "Error"};
    return names[state.index()];
}

class CheckoutCubitTest : public ScriptedClientTest {
protected:
    void SetUp() override
    {
        // Only states published from now on are noted. The expected lists therefore start at
        // Loading and never hold the cubit's Initial state.
        cubit.listen([this](const CheckoutState& state) { published.push_back(describe(state)); });
    }

    using States = std::vector<std::string>;
    const QByteArray salePath = "/api/v1/salesOrder/new";
    const QByteArray purchasePath = "/api/v1/purchaseOrder/new";
    RecordingNotices notices;
    CheckoutCubit cubit;
    States published;
};

} // namespace

TEST_F(CheckoutCubitTest, PostsTheBodyOfItsKindAndPublishesLoadingThenSuccess)
{
    // Both 201 and 200 count as success, with or without a message in the body.
    server.answer(salePath, {201, R"({"success":true,"message":"Order was created successfully"})"});
    server.answer(purchasePath, {200, R"({"success":true})"});
    const OrderInputRef sale = cashSale();
    awaitTask(cubit.createSalesOrder(sale, "05012024134512"));
    const OrderInputRef purchase = cashSale();
    purchase->party = party("64f0c0ffee0000000000000b");
    awaitTask(cubit.createPurchaseOrder(purchase, "05012024134513"));

    EXPECT_EQ(published, States({"Loading", "Success", "Loading", "Success"}));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(server.received()[0].method, "POST");
    EXPECT_EQ(server.received()[0].target, salePath);
    // The sent bytes are held against the bill's own map, whose text the golden bodies pin, so
    // what is tested here is the choice of path and body for each kind.
    EXPECT_EQ(server.received()[0].body, QByteArray::fromStdString(sale->toSaleOrderMap("05012024134512").dump()));
    EXPECT_EQ(server.received()[1].target, purchasePath);
    EXPECT_EQ(server.received()[1].body,
              QByteArray::fromStdString(purchase->toPurchaseOrderMap("05012024134513").dump()));
    // Two different orders must not share a key, or a server that honours idempotency keys could
    // take the second for a repeat of the first.
    EXPECT_NE(server.received()[0].headers.value("idempotency-key"),
              server.received()[1].headers.value("idempotency-key"));
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(CheckoutCubitTest, ARefusedOrderEndsInErrorWithOneNotice)
{
    struct Case {
        int status;
        QByteArray body;
        QString notice;
    };
    // The server's message is shown word for word, and an empty body falls back on the status
    // code. The 409 here has no requestKey entry, so it is a plain refusal: unlike the answers of
    // numberHeld, it leads to no second request and no new number.
    const std::vector<Case> cases = {
        {400, R"({"message":"A credit sale needs a party"})", "A credit sale needs a party"},
        {409, R"({"message":"Invoice number 05012024134512 belongs to another sale order"})",
         "Invoice number 05012024134512 belongs to another sale order"},
        {503, R"({"message":"The database is not available"})", "The database is not available"},
        {500, "", "The request failed with status code 500"},
    };
    for (const Case& refusal : cases) {
        published.clear();
        notices.notices.clear();
        server.answer(salePath, {refusal.status, refusal.body});
        awaitTask(cubit.createSalesOrder(cashSale(), "05012024134512"));
        EXPECT_EQ(published, States({"Loading", "Error"})) << refusal.status;
        ASSERT_EQ(notices.notices.size(), 1u) << refusal.status;
        EXPECT_EQ(notices.notices[0], std::make_pair(NoticeKind::error, refusal.notice));
    }

    published.clear();
    notices.notices.clear();
    // Nothing answers at this address, so the failure has no status code. Only the number of
    // notices is checked, not the wording.
    settings::setApiRootUrl(refusingRootUrl());
    awaitTask(cubit.createSalesOrder(cashSale(), "05012024134512"));
    EXPECT_EQ(published, States({"Loading", "Error"})) << "no server at all";
    EXPECT_EQ(notices.notices.size(), 1u);
}

TEST_F(CheckoutCubitTest, SavingABillAgainSendsItsFirstInvoiceNumberUnderTheSameKey)
{
    const OrderInputRef sale = cashSale();
    server.answer(salePath, {500, ""});
    awaitTask(cubit.createSalesOrder(sale, "05012024134512"));
    // The number and keys are kept on the bill, not in the cubit, and survive the failure. That is
    // what lets another cubit repeat the same request below.
    ASSERT_TRUE(sale->submission);
    EXPECT_EQ(sale->submission->invoiceNumber, "05012024134512");

    // The screen made a newer number meanwhile, and a new screen (a new holder) retries the bill.
    CheckoutCubit another;
    server.answer(salePath, {200, R"({"success":true})"});
    // The newer number passed in is ignored, because the bill already has one from its first
    // attempt.
    awaitTask(another.createSalesOrder(sale, "05012024134999"));
    EXPECT_TRUE(std::holds_alternative<CheckoutSuccess>(another.state()));

    sale->gst = "29ABCDE1234F1Z5"; // a changed bill is a new request under the same number
    awaitTask(cubit.createSalesOrder(sale, "05012024135000"));

    const auto& sent = server.received();
    ASSERT_EQ(sent.size(), 3);
    for (const auto& request : sent)
        EXPECT_EQ(json::parse(request.body.toStdString())["invoiceNum"], "05012024134512");
    // An unchanged bill repeats the same bytes under the same key, so a first attempt that was
    // stored after all can be recognised. The edited bill differs in its body and therefore needs
    // a new key.
    EXPECT_EQ(sent[0].body, sent[1].body);
    EXPECT_FALSE(sent[0].headers.value("idempotency-key").isEmpty());
    EXPECT_EQ(sent[0].headers.value("idempotency-key"), sent[1].headers.value("idempotency-key"));
    EXPECT_NE(sent[2].headers.value("idempotency-key"), sent[0].headers.value("idempotency-key"));
}

TEST_F(CheckoutCubitTest, NothingIsPublishedAfterClose)
{
    server.answer(salePath, {200, R"({"success":true})", {}, false, 200});
    // The call runs as far as publishing Loading before it returns, so close() lands while the
    // reply is still pending.
    auto pending = cubit.createSalesOrder(cashSale(), "05012024134512");
    cubit.close();
    // Waiting for the task after close gives the late reply its chance; a Success published by it
    // would show up in the list.
    awaitTask(std::move(pending));
    EXPECT_EQ(published, States({"Loading"}));
}

namespace {

// The web service's 409 for an invoice number held by another order, stored under `holder`.
ScriptedHttpServer::Answer numberHeld(const json& holder)
{
    // requestKey carries the key under which the number was stored. The cubit's next step depends
    // on whether that key is among the bill's own sentKeys. It is passed as json so that it can
    // also be null.
    const json body = {{"message", "Invoice number belongs to another sale order"}, {"requestKey", holder}};
    return {.status = 409, .body = QByteArray::fromStdString(body.dump())};
}

std::string invoiceNumOf(const ScriptedHttpServer::Received& request)
{
    // get<std::string>() throws when invoiceNum is missing or null, so a body without a number
    // fails the test instead of comparing as empty.
    return json::parse(request.body.toStdString())["invoiceNum"].get<std::string>();
}

} // namespace

TEST_F(CheckoutCubitTest, ABillHeldUnderItsOwnFirstKeyIsStoredAsFirstSentAndNeverRenumbered)
{
    // Stands in for the network clock and counts the questions put to it; the zero at the end
    // shows that no fresh number was sought.
    ManualNetworkTime& time = installRecorder<ManualNetworkTime, NetworkTime>();
    const OrderInputRef sale = cashSale();
    settings::setApiRootUrl(refusingRootUrl()); // the first Save gets no answer: it may be stored
    awaitTask(cubit.createSalesOrder(sale, "05012024134512"));
    // The key is on record although no answer came, which is what makes the later 409 recognisable
    // as the bill's own.
    ASSERT_EQ(sale->submission->sentKeys.size(), 1u);
    // A copy, not a reference: sentKeys grows with the next attempt, and a growing vector may move
    // its elements.
    const QByteArray firstKey = sale->submission->sentKeys[0];

    settings::setApiRootUrl(server.rootUrl());
    // The number is reported as held under the bill's first key, meaning the attempt that got no
    // answer was stored.
    server.answer(salePath, numberHeld(firstKey.toStdString()));
    sale->gst = "29ABCDE1234F1Z5"; // edited: a new body under a new key, the same number
    awaitTask(cubit.createSalesOrder(sale, "05012024135000"));

    // The 409 ends in Success because the holder is this very bill. What is stored is the first
    // body, without the gst added since, so the success carries a notice of its own.
    EXPECT_EQ(published, States({"Loading", "Error", "Loading", "Success"}));
    EXPECT_EQ(std::get<CheckoutSuccess>(cubit.state()).notice, storedAsFirstSentNotice(OrderType::sale));
    EXPECT_EQ(notices.notices.size(), 1u) << "the first failure's notice only: the 409 is not shown as an error";
    // The first attempt went to the refusing address, so this server saw the edited bill only, and
    // the 409 set off no further request.
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(invoiceNumOf(server.received()[0]), "05012024134512");
    EXPECT_NE(server.received()[0].headers.value("idempotency-key"), firstKey);
    EXPECT_EQ(sale->submission->sentKeys.size(), 2u);
    EXPECT_EQ(sale->submission->invoiceNumber, "05012024134512") << "never renumbered";
    EXPECT_EQ(time.asked(), 0);
}

TEST_F(CheckoutCubitTest, ANumberAnotherTillTookIsReplacedByAFreshOneAndTheBillGoesOnceMore)
{
    ManualNetworkTime& time = installRecorder<ManualNetworkTime, NetworkTime>();
    // Written as day, month, year and time, this instant gives 17122026103000, exactly the taken
    // number. The fresh number must therefore step past it to 17122026103001.
    time.answer(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0))); // the same second as the taken number
    const QString taken = "17122026103000";
    // A foreign key and a null key are treated alike: the order counts as the bill's own only when
    // the key is one it has sent.
    for (const json& holder : {json("till-2-key"), json(nullptr)}) {
        published.clear();
        // The answer depends on the number in the request, so one script refuses the first post
        // and accepts the second. Both values are captured by copy, so the handler does not depend
        // on the loop's variables.
        server.answer(salePath, [taken, holder](const ScriptedHttpServer::Received& request) {
            return invoiceNumOf(request) == taken.toStdString()
                ? numberHeld(holder)
                : ScriptedHttpServer::Answer{200, R"({"success":true})"};
        });
        // The server's list keeps growing over both passes, so requests are counted from here.
        const qsizetype before = server.received().size();
        const OrderInputRef sale = cashSale();
        awaitTask(cubit.createSalesOrder(sale, taken));

        // One Loading for each post, with no Error between them: the user sees a single save that
        // succeeds.
        EXPECT_EQ(published, States({"Loading", "Loading", "Success"})) << holder.dump();
        EXPECT_EQ(std::get<CheckoutSuccess>(cubit.state()).notice,
                  renumberedNotice(OrderType::sale, taken, "17122026103001"));
        EXPECT_TRUE(notices.notices.empty()) << "the one notice is the success's";
        ASSERT_EQ(server.received().size(), before + 2);
        const auto& first = server.received()[before];
        const auto& again = server.received()[before + 1];
        EXPECT_EQ(invoiceNumOf(first), taken.toStdString());
        // The repeat is the same bill with only the number replaced. Its body has changed, so it
        // must go under a new key.
        EXPECT_EQ(again.body, QByteArray::fromStdString(sale->toSaleOrderMap("17122026103001").dump()));
        EXPECT_NE(again.headers.value("idempotency-key"), first.headers.value("idempotency-key"));
        EXPECT_EQ(sale->submission->invoiceNumber, "17122026103001");
        // Both keys stay on the bill in the order sent, so a later 409 naming either one can still
        // be matched to it.
        EXPECT_EQ(
            sale->submission->sentKeys,
            (std::vector<QByteArray>{first.headers.value("idempotency-key"), again.headers.value("idempotency-key")}));
    }
}
