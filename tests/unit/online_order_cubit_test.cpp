/*
 * Runs the online-order cubit and the two services against a scripted web server and checks what a
 * listener would see. A reply is an array of orders, oldest first; the cubit reverses it, keeps
 * the list in view().all and shows a filtered part in view().shown. The fixture turns each
 * published state into a short text, so a test compares a whole sequence of states at once. A
 * request publishes Loading and then a list or an error, both carrying the view. Replies are
 * scripted before the call that needs them, since an unscripted path answers 404.
 */
#include "services/order_services.h"
#include "services/order_status.h"
#include "state/online_order_cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

namespace {

// Oldest first, as the web service sends them.
const QByteArray threeOrders = R"([
    {"_id":"o1","createdAt":"2024-03-05T09:00:00.000Z","items":[{"productName":"Tea","quantity":2,"productPrice":50,"status":"pending"}]},
    {"_id":"o2","createdAt":"2024-03-06T09:00:00.000Z","items":[{"productName":"Rusk","quantity":1,"productPrice":30,"status":"delivered"}]},
    {"_id":"o3","createdAt":"2024-03-07T09:00:00.000Z","items":[{"productName":"Milk","quantity":3,"productPrice":25,"status":"pending"}]}])";

QString joinedIds(const std::vector<OnlineOrder>& orders)
{
    QStringList ids;
    for (const OnlineOrder& order : orders)
        ids << order.id.value_or("-");
    return ids.join(',');
}

// Each published state in a short readable form: the shown ids, and the filter when not "ALL".
std::string describe(const OnlineOrderState& state)
{
    const auto viewText = [](const OnlineOrderView& view) {
        QString text = joinedIds(*view.shown);
        if (view.stateFilter != "ALL")
            text += " under " + view.stateFilter;
        return text.toStdString();
    };
    // std::visit needs an overload for every alternative, so a new kind of state without one here
    // stops the build. The lambda is held as a member because a local class cannot use the local
    // variables of its function.
    struct {
        decltype(viewText) view;
        std::string operator()(const OnlineOrderInitial&) const { return "Initial"; }
        std::string operator()(const OnlineOrderLoading&) const { return "Loading"; }
        std::string operator()(const OnlineOrderListRender& list) const { return "List(" + view(list.view) + ")"; }
        std::string operator()(const OnlineOrderError& error) const
        {
            return "Error(" + error.message.toStdString() + "; " + view(error.view) + ")";
        }
    } visitor{viewText};
    return std::visit(visitor, state);
}

class OnlineOrderCubitTest : public ScriptedClientTest {
protected:
    void SetUp() override
    {
        server.answer("/api/v1/myorders", {200, threeOrders});
        // Listening does not replay the current state, so Initial is missing from the expected
        // sequences.
        cubit.listen([this](const OnlineOrderState& state) { published.push_back(describe(state)); });
    }
    // The orders read, with nothing published yet.
    void readOrders()
    {
        awaitTask(cubit.orderHistory());
        published.clear();
    }

    using States = std::vector<std::string>;
    RecordingNotices notices;
    OnlineOrderCubit cubit;
    States published;
};

} // namespace

TEST_F(OnlineOrderCubitTest, ServicesReadTheArrayAndPutTheIdIntoOnePathSegment)
{
    EXPECT_EQ(joinedIds(awaitTask(OrderServices().orderHistory())), "o1,o2,o3");
    // The id is escaped as a single segment: slash, question mark and equals sign turn into %2F,
    // %3F and %3D, so they neither split the path nor start a query.
    server.answer("/api/v1/myorders/acceptall/a%2F..%3Fx%3D1", {200, "[]"});
    server.answer("/api/v1/myorders/rejectall/o%201", {200, threeOrders});
    EXPECT_TRUE(awaitTask(OrderStatus().orderAcceptAll("a/..?x=1")).empty());
    EXPECT_EQ(joinedIds(awaitTask(OrderStatus().orderRejectAll("o 1"))), "o1,o2,o3");
    EXPECT_EQ(server.receivedTargets(),
              QStringList({"/api/v1/myorders", "/api/v1/myorders/acceptall/a%2F..%3Fx%3D1",
                           "/api/v1/myorders/rejectall/o%201"}));
    for (const auto& request : server.received())
        EXPECT_EQ(request.method, "GET");

    // Status 200 is not enough: the body must be an array, and an object raises ReadError.
    server.answer("/api/v1/myorders/acceptall/o1", {200, R"({"success":true})"});
    EXPECT_THROW(awaitTask(OrderStatus().orderAcceptAll("o1")), models::ReadError);
}

TEST_F(OnlineOrderCubitTest, ReadingShowsTheReplyReversedAndABadReplyKeepsTheGridWithOneNotice)
{
    awaitTask(cubit.orderHistory());
    EXPECT_EQ(published, States({"Loading", "List(o3,o2,o1)"}));

    struct Case {
        int status;
        QByteArray body;
    };
    // In turn: an object in place of the array, a price with a fraction, a text among the orders,
    // and a failure status. One bad order fails the whole reply.
    const Case broken[] = {
        {200, R"({"orders":[]})"},
        {200, R"([{"_id":"o9","items":[{"productPrice":120.5}]}])"},
        {200, R"([{"_id":"o9"},"o10"])"},
        {500, R"({"message":"Database unavailable"})"},
    };
    for (const Case& c : broken) {
        published.clear();
        notices.notices.clear();
        server.answer("/api/v1/myorders", {c.status, c.body});
        awaitTask(cubit.orderHistory());
        ASSERT_EQ(published.size(), 2u) << c.body.toStdString();
        EXPECT_EQ(published[0], "Loading");
        // Only the two ends are compared, as the wording of a read error is left open; the tail
        // shows that the earlier grid is still there.
        EXPECT_TRUE(published[1].starts_with("Error(") && published[1].ends_with("; o3,o2,o1)")) << published[1];
        EXPECT_EQ(notices.notices.size(), 1u) << c.body.toStdString();
    }
    // The last case is still in `published`: for that failure status the message is the one in the
    // reply's body.
    EXPECT_EQ(published[1], "Error(Database unavailable; o3,o2,o1)");
}

TEST_F(OnlineOrderCubitTest, StateAndDateFiltersEachReplaceTheShownOrders)
{
    readOrders();
    awaitTask(cubit.chooseState("PENDING"));
    EXPECT_FALSE(cubit.view().dateRowShown());
    EXPECT_TRUE(cubit.view().showsActions());
    awaitTask(cubit.chooseState("DELIVERED"));
    EXPECT_TRUE(cubit.view().dateRowShown());
    EXPECT_FALSE(cubit.view().showsActions());

    // Bounds lie one day outside the picked days and are exclusive: 6 March gives 2024-03-05,
    // which leaves out o1 of that day.
    cubit.pickStartDate(QDate(2024, 3, 6));
    EXPECT_EQ(cubit.view().startText, "2024-03-05");
    cubit.pickEndDate(QDate(2024, 3, 7));
    EXPECT_EQ(cubit.view().endText, "2024-03-08");
    EXPECT_EQ(published,
              States({"List(o3,o1 under PENDING)", "List(o2 under DELIVERED)",
                      "List(o2 under DELIVERED)", // one bound alone changes nothing
                      "List(o3,o2 under DELIVERED)"})); // the range ignores the state

    published.clear();
    server.answer("/api/v1/myorders", {200, R"([{"_id":"o4","items":[]}])"});
    // ALL first shows the kept orders and then reads them again, hence a list before Loading. Two
    // requests in total, one from readOrders and one from here, show that the other filters worked
    // on the kept orders.
    awaitTask(cubit.chooseState("ALL"));
    EXPECT_EQ(published, States({"List(o3,o2,o1)", "Loading", "List(o4)"}));
    EXPECT_EQ(server.receivedTargets().count("/api/v1/myorders"), 2);
}

TEST_F(OnlineOrderCubitTest, ReadingAgainKeepsTheChosenLabel)
{
    readOrders();
    awaitTask(cubit.chooseState("PENDING"));
    published.clear();
    server.answer("/api/v1/myorders",
                  {200, R"([{"_id":"o1","items":[{"status":"confirmed"}]},{"_id":"o5","items":[{"status":"pending"}]},
                            {"_id":"o3","items":[{"status":"pending"}]}])"});
    // The reply o1, o5, o3 is reversed to o3, o1, o5, and o1 drops out since it is now confirmed.
    awaitTask(cubit.orderHistory());
    EXPECT_EQ(published, States({"Loading", "List(o3,o5 under PENDING)"}));
}

TEST_F(OnlineOrderCubitTest, AcceptAndRejectDropThatCardAndEveryOrderWithItsIdFromTheKeptOrders)
{
    server.answer("/api/v1/myorders",
                  {200, R"([{"_id":"o1","items":[{"status":"pending"}]},{"_id":"o2","items":[{"status":"pending"}]},
                            {"_id":"o1","items":[{"status":"pending"}]},{"_id":"o3","items":[{"status":"pending"}]}])"});
    // Shown in reverse as o3, o1, o2, o1; the index given to acceptOrder counts the cards of the
    // shown list.
    readOrders();
    awaitTask(cubit.chooseState("PENDING"));
    published.clear();
    // The empty array in this reply is not taken as the new list: the grid only loses the one
    // card.
    server.answer("/api/v1/myorders/acceptall/o1", {200, "[]"});
    awaitTask(cubit.acceptOrder(1)); // the second card: o1, which is also the fourth
    // The grid loses that card only; the orders kept for the next filter lose every o1.
    EXPECT_EQ(published, States({"Loading", "List(o3,o2,o1 under PENDING)"}));
    EXPECT_EQ(joinedIds(*cubit.view().all), "o3,o2");

    published.clear();
    notices.notices.clear();
    // Index 0 is o3. On failure nothing is dropped, so the same index is tried again below.
    awaitTask(cubit.rejectOrder(0)); // the scripted server answers 404
    EXPECT_EQ(published, States({"Loading", "Error(no such path; o3,o2,o1 under PENDING)"}));
    EXPECT_EQ(notices.notices.size(), 1u);

    server.answer("/api/v1/myorders/rejectall/o3", {200, "[]"});
    awaitTask(cubit.rejectOrder(0));
    EXPECT_EQ(joinedIds(*cubit.view().shown), "o2,o1");
    EXPECT_EQ(server.receivedTargets().last(), "/api/v1/myorders/rejectall/o3");
}

TEST_F(OnlineOrderCubitTest, NothingIsPublishedAfterCloseAndAGoneHolderIsNotTouched)
{
    // The call itself runs as far as publishing Loading, before anything awaits it; what would
    // follow the reply comes after close() and is not published.
    auto pending = cubit.orderHistory();
    cubit.close();
    awaitTask(std::move(pending));
    EXPECT_EQ(published, States({"Loading"}));

    auto gone = std::make_unique<OnlineOrderCubit>();
    awaitTask(gone->orderHistory());
    server.answer("/api/v1/myorders/acceptall/o3", {200, "[]"});
    auto orphan = gone->acceptOrder(0);
    gone.reset();
    awaitTask(std::move(orphan)); // completes without reaching the destroyed holder
    EXPECT_TRUE(notices.notices.empty()) << "its request was aborted quietly";
}

TEST(OnlineOrderFocusRule, TheCardThatMovedIntoThePlaceElseTheOneBeforeElseNone)
{
    struct Case {
        int removed;
        int left;
        std::optional<int> card;
    };
    // `left` counts the cards after the removal. The result is the smaller of `removed` and left -
    // 1: with card 3 of four removed, left is 3 and the answer is 2. With none left there is no
    // card.
    const Case cases[] = {
        {0, 3, 0},
        {1, 3, 1},
        {2, 3, 2}, // the next card moved into its place
        {3, 3, 2},
        {1, 1, 0}, // the last card went: the one before it
        {0, 0, std::nullopt}, // none left
    };
    for (const Case& c : cases)
        EXPECT_EQ(online_order::cardAfterRemoval(c.removed, c.left), c.card) << c.removed << " of " << c.left + 1;
}

TEST_F(OnlineOrderCubitTest, AChangeSaysWhichCardTakesTheKeyboardAndOtherListsLeaveItBe)
{
    server.answer(
        "/api/v1/myorders",
        {200, R"([{"_id":"o1","items":[{"status":"pending"}]},{"_id":"o2","items":[{"status":"pending"}]}])"});
    // The outer optional tells whether the focus is touched at all: empty means leave it be.
    // Inside it, an empty card means that no card is left to take the keyboard.
    std::vector<std::optional<OnlineOrderFocus>> focus;
    cubit.listen([&](const OnlineOrderState& state) {
        if (const auto* list = std::get_if<OnlineOrderListRender>(&state))
            focus.push_back(list->focus);
        if (const auto* error = std::get_if<OnlineOrderError>(&state))
            focus.push_back(error->focus);
    });
    readOrders();
    awaitTask(cubit.chooseState("PENDING"));
    awaitTask(cubit.acceptOrder(1)); // the scripted server answers 404: the card stays
    server.answer("/api/v1/myorders/acceptall/o1", {200, "[]"});
    awaitTask(cubit.acceptOrder(1));
    server.answer("/api/v1/myorders/rejectall/o2", {200, "[]"});
    awaitTask(cubit.rejectOrder(0));
    using Focus = std::optional<OnlineOrderFocus>;
    // Reading and filtering leave the focus alone; the failed accept stays on card 1; removing
    // card 1 of two moves to card 0; removing the last card leaves none.
    EXPECT_EQ(focus,
              std::vector<Focus>({Focus(), Focus(), Focus(OnlineOrderFocus{1}), Focus(OnlineOrderFocus{0}),
                                  Focus(OnlineOrderFocus{std::nullopt})}));
}
