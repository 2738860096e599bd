/*
 * Drives a ReportCubit against a scripted server and compares the states it publishes, turned into
 * short texts, with the expected sequence. The fixture listens before the first fetch, and each
 * fetch waits for its task to end, so a test can compare the whole list right afterwards. Notices
 * are recorded next to the states, because an error has to appear in both.
 */
#include "state/report_cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

namespace {

// Each published state in a short readable form.
std::string describe(const ReportState& state)
{
    // std::visit needs an overload for every alternative, so a state added to the variant stops
    // this from compiling until it has a text here.
    struct {
        std::string operator()(const ReportInitial&) const { return "Initial"; }
        std::string operator()(const ReportLoading&) const { return "Loading"; }
        std::string operator()(const ReportError& error) const { return "Error: " + error.message.toStdString(); }
        std::string operator()(const ReportsView& view) const
        {
            // Tests whether the list is present, not whether it has entries: a present but empty
            // list of orders reads "Orders(0)", not "Empty view".
            if (view.orders)
                return "Orders(" + std::to_string(view.orders->size()) + ")";
            if (view.expenses)
                return "Expenses(" + std::to_string(view.expenses->size()) + ")";
            if (view.products)
                return "Products(" + std::to_string(view.products->size()) + ")";
            return "Empty view";
        }
    } visitor;
    return std::visit(visitor, state);
}

class ReportCubitTest : public ScriptedClientTest {
protected:
    void SetUp() override
    {
        // The expected sequences start with "Loading", so the state the cubit already holds at
        // this point is not among those published.
        cubit.listen([this](const ReportState& state) { published.push_back(describe(state)); });
    }
    void fetch(ReportType type)
    {
        awaitTask(cubit.getReport({.startDate = QDate(2024, 5, 1), .endDate = QDate(2024, 5, 3), .type = type}));
    }

    using States = std::vector<std::string>;
    // Declared before the cubit, so it is in place when the cubit is built and outlives it.
    RecordingNotices notices;
    ReportCubit cubit;
    States published;
};

} // namespace

TEST_F(ReportCubitTest, EachTypeReadsItsOwnListInTheServersOrder)
{
    // One answer serves three types, and each must pick its own key: two sales, one purchase, one
    // expense. An answer given under the bare path also serves requests that carry a query.
    server.answer("/api/v1/report", {200, R"({"sales":[{"orderItems":[]},{"orderItems":[{"price":5}]}],
        "purchase":[{"orderItems":[]}],
        "expense":[{"header":"Tea","createdAt":"2024-05-01T00:00:00.000Z"}]})"});
    server.answer("/api/v1/report?type=report", {200, R"({"inventories":[
        {"name":"A","createdAt":"2024-05-01T00:00:00.000Z"},{"name":"B","createdAt":"2024-05-01T00:00:00.000Z"},
        {"name":"C","createdAt":"2024-05-01T00:00:00.000Z"}]})"});
    fetch(ReportType::sale);
    fetch(ReportType::purchase);
    fetch(ReportType::expense);
    fetch(ReportType::stock);
    EXPECT_EQ(
        published,
        (States{"Loading", "Orders(2)", "Loading", "Orders(1)", "Loading", "Expenses(1)", "Loading", "Products(3)"}));
    // std::get throws if the last state is not a view, which fails the test.
    const auto& stock = std::get<ReportsView>(cubit.state());
    EXPECT_EQ(stock.products->at(2)->name, "C");
    EXPECT_TRUE(notices.notices.empty());
    // The stock request carries no dates, although fetch passed them.
    EXPECT_EQ(server.receivedTargets().last(), "/api/v1/report?type=report");
}

TEST_F(ReportCubitTest, AnEmptyListIsStillAReport)
{
    server.answer("/api/v1/report", {200, R"({"sales":[]})"});
    fetch(ReportType::sale);
    EXPECT_EQ(published, (States{"Loading", "Orders(0)"}));
}

TEST_F(ReportCubitTest, BadRepliesEndInAnErrorWithOneNoticeInTheSameWords)
{
    // Four of the replies have status 200, so the error has to come from reading the body. In the
    // third, one bad element refuses the whole list instead of leaving "Orders(1)".
    const std::vector<std::pair<QByteArray, int>> replies{
        {R"({"purchase":[]})", 200}, // not the sale list
        {R"({"sales":{"orderItems":[]}})", 200}, // not a list
        {R"({"sales":[{"orderItems":[]},{"total":5}]})", 200}, // an element its reader refuses
        {R"([])", 200}, // not an object
        {R"({"message":"Not allowed"})", 403},
    };
    for (const auto& [body, status] : replies) {
        // The same cubit serves every round, so what the round before recorded has to go first.
        published.clear();
        notices.notices.clear();
        server.answer("/api/v1/report", {status, body});
        fetch(ReportType::sale);
        // Has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(notices.notices.size(), 1u) << body.constData();
        EXPECT_EQ(notices.notices.front().first, NoticeKind::error);
        // The expected text is taken from the notice: what is checked is that both say the same,
        // not what they say.
        EXPECT_EQ(published, (States{"Loading", "Error: " + notices.notices.front().second.toStdString()}))
            << body.constData();
    }
}

TEST_F(ReportCubitTest, NothingIsFetchedWithoutAType)
{
    // Without a type the cubit returns before it publishes even "Loading".
    awaitTask(cubit.getReport({}));
    EXPECT_TRUE(published.empty());
    EXPECT_TRUE(server.received().isEmpty());
}
