/*
 * Checks how a coroutine operation of a Cubit ends when its request succeeds, fails, or outlives
 * the cubit. ProbeCubit sends the same GET in two ways: load() goes through guarded, which turns a
 * failure into the Failed state, and tryLoad() goes through attempt, which returns the failure as
 * a value. Both raise a shared counter right after their await, so a test can tell whether the
 * coroutine went on. Each test scripts the server's answer before it starts the operation that
 * asks for it.
 */
#include "models/json_reader.h"
#include "services/api_v1/api_v1_service.h"
#include "state/cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct Idle {};
struct Done {
    int count;
};
struct Failed {
    QString message;
};
using ProbeState = std::variant<Idle, Done, Failed>;

// A holder with one guarded operation: it reads "count" of GET /thing, in `words` when it fails unshown.
class ProbeCubit : public Cubit<ProbeState> {
public:
    explicit ProbeCubit(std::shared_ptr<int> continued) : Cubit(Idle{}), m_continued(std::move(continued)) {}

    QCoro::Task<> load(std::optional<QString> words = std::nullopt)
    {
        // The lambda puts the failure's own message into the state, while the given words go only
        // to the notice. That is how a case can show "Could not read" and still carry another text
        // in Failed.
        return guarded(
            "probe", _load(),
            [](const std::exception& failure) { return Failed{api::messageOf(failure)}; }, std::move(words));
    }

    // The outcome of GET /thing as a value.
    QCoro::Task<bool> tryLoad()
    {
        const Outcome<api::Reply> outcome = co_await attempt(ApiV1Service().getRequest(QStringLiteral("/thing")));
        ++*m_continued;
        co_return bool(outcome);
    }

private:
    QCoro::Task<> _load()
    {
        // With the cubit gone this await does not come back to the lines below, which use members
        // of the cubit.
        const api::Reply reply = co_await whileAlive(ApiV1Service().getRequest(QStringLiteral("/thing")));
        ++*m_continued;
        // A body that is no object, such as [], or a count that is no number, such as "three",
        // throws here. By then the request itself has succeeded and the counter is raised, so it
        // is guarded that has to report the failure.
        publish(Done{models::requireObject(reply.body, "the thing").at("count").get<int>()});
    }

    // Shared with the test, which still reads the counter after the cubit is destroyed.
    std::shared_ptr<int> m_continued;
};

std::string describe(const ProbeState& state)
{
    if (const auto* done = std::get_if<Done>(&state))
        return "Done " + std::to_string(done->count);
    if (const auto* failed = std::get_if<Failed>(&state))
        return "Failed: " + failed->message.toStdString();
    return "Idle";
}

class CubitTest : public ScriptedClientTest {
protected:
    std::vector<QString> noticeTexts() const
    {
        std::vector<QString> texts;
        for (const auto& [kind, text] : notices.notices)
            texts.push_back(text);
        return texts;
    }

    RecordingNotices notices;
    std::shared_ptr<int> continued = std::make_shared<int>(0);
};

} // namespace

TEST_F(CubitTest, AFailureGetsOneNoticeAndTheErrorState)
{
    struct Case {
        // An empty state below means that any Failed text will do, and empty notices mean that
        // only their number is checked.
        const char* name;
        ScriptedHttpServer::Answer answer;
        std::optional<QString> words;
        std::string state;
        std::vector<QString> notices;
    };
    const Case cases[] = {
        {"success", {200, R"({"count":3})"}, {}, "Done 3", {}},
        {"refusal, shown by the request", {409, R"({"message":"Taken"})"}, QStringLiteral("Not shown"),
         "Failed: Taken", {"Taken"}},
        {"unreadable reply, in its own words", {200, R"({"count":"three"})"}, {}, "", {}},
        {"unreadable reply, in the given words", {200, R"([])"}, QStringLiteral("Could not read"), "", {"Could not read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.notices.clear();
        server.answer("/api/v1/thing", c.answer);
        // A new cubit for each case starts from Idle, so no state is left over from the case
        // before.
        ProbeCubit cubit(continued);
        awaitTask(cubit.load(c.words));
        const std::string state = describe(cubit.state());
        ASSERT_EQ(notices.notices.size(), c.state == "Done 3" ? 0u : 1u);
        if (!c.notices.empty())
            EXPECT_EQ(noticeTexts(), c.notices);
        if (!c.state.empty())
            EXPECT_EQ(state, c.state);
        else // the error state carries the failure's own words, whatever the notice said
            EXPECT_EQ(state.rfind("Failed: ", 0), 0u) << state;
    }
}

TEST_F(CubitTest, AnOperationWhoseHolderIsGoneEndsWithoutTouchingIt)
{
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        *continued = 0;
        notices.notices.clear();
        // The delay keeps both requests unanswered until the cubit is destroyed below.
        server.answer("/api/v1/thing", {.status = status, .body = R"({"count":1})", .delayMs = 50});
        auto cubit = std::make_unique<ProbeCubit>(continued);
        std::vector<std::string> published;
        cubit->listen([&](const ProbeState& state) { published.push_back(describe(state)); });
        // Both tasks are held outside the cubit, so they can still be awaited after the reset. The
        // guarded one then finishes normally, while the bare attempt throws HolderGone.
        QCoro::Task<> loading = cubit->load();
        QCoro::Task<bool> trying = cubit->tryLoad();
        cubit.reset();
        awaitTask(std::move(loading));
        EXPECT_THROW(awaitTask(std::move(trying)), HolderGone) << "attempt ends the operation it is in";
        EXPECT_EQ(*continued, 0) << "nothing runs after the await once the holder is gone";
        EXPECT_TRUE(published.empty());
        // The guarded request was aborted quietly; the bare attempt's request is nobody's and runs on.
        EXPECT_EQ(notices.notices.size(), status == 200 ? 0u : 1u);
    }
}

TEST_F(CubitTest, AttemptHandsTheFailureBackAsAValue)
{
    server.answer("/api/v1/thing", {503, R"({"message":"busy"})"});
    ProbeCubit cubit(continued);
    EXPECT_FALSE(awaitTask(cubit.tryLoad()));
    server.answer("/api/v1/thing", {200, R"({"count":1})"});
    EXPECT_TRUE(awaitTask(cubit.tryLoad()));
    // The failed request counts too, since attempt returns its failure instead of throwing: one
    // for the 503 and one for the 200.
    EXPECT_EQ(*continued, 2);
    EXPECT_TRUE(std::holds_alternative<Idle>(cubit.state())) << "attempt publishes nothing itself";
}
