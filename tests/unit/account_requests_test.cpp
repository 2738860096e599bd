/*
 * Checks the account requests against a scripted HTTP server: reading the signed-in user, signing
 * in and changing the password. Each test scripts the answers by path, runs the request to its end
 * with awaitTask, and then compares what the server received with what the caller saw. Failures
 * are judged on two sides, the exception or published state and the notices recorded meanwhile.
 */
#include "services/api_v1/api_v1_service.h"
#include "common/service_settings.h"
#include "services/auth_service.h"
#include "services/user_service.h"
#include "state/auth_cubit.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <gtest/gtest.h>

namespace {

// Both dates belong here: a sign-in whose user lacks createdAt ends in an error, as one of the
// failing cases below shows.
const QByteArray userJson
    = R"({"email":"owner@shop.in","businessName":"Sharma Store","createdAt":"2024-01-05T13:45:12Z","updatedAt":"2024-01-05T13:45:12Z"})";

class AccountRequests : public ScriptedClientTest {
protected:
    // Signs in through the holder and returns every state it published.
    std::vector<AuthState> signIn(const QString& email, const QString& password)
    {
        AuthCubit cubit;
        std::vector<AuthState> states;
        // Listening starts before the request, so the loading state is caught as well; a sign-in
        // that works gives AuthLoading, then SignInSucces.
        cubit.listen([&](const AuthState& state) { states.push_back(state); });
        awaitTask(cubit.signIn(email, password));
        return states;
    }

    // Gathers the notices raised during a test. Tests that loop over cases clear it each time, so
    // a count belongs to one case.
    RecordingNotices notices;
};

QString errorOf(const AuthState& state)
{
    // The marker keeps a state of another kind apart from an AuthError whose message is empty, and
    // shows up readably in a failed expectation.
    const auto* error = std::get_if<AuthError>(&state);
    return error ? error->message : QStringLiteral("<not an error>");
}

} // namespace

TEST_F(AccountRequests, MeRefreshesTheTokenAndRetriesOnceInTheGivenOrder)
{
    struct Case {
        int me;
        int token;
        QStringList expected;
        bool succeeds;
        size_t notices;
    };
    // Only the step that failed is repeated, and each failed attempt gives one notice. With 500
    // for "/me" the token is fetched and "/me" asked again, making three requests and two notices.
    // With 500 for the token, "/me" has already succeeded and only "/get-token" is sent twice.
    const Case cases[] = {
        {200, 200, {"/api/v1/me", "/api/v1/get-token"}, true, 0},
        {500, 200, {"/api/v1/me", "/api/v1/get-token", "/api/v1/me"}, false, 2},
        {401, 200, {"/api/v1/me"}, false, 1}, // a refused session: trying again cannot help
        {200, 500, {"/api/v1/me", "/api/v1/get-token", "/api/v1/get-token"}, false, 2},
    };
    for (const Case& c : cases) {
        // A new server for each case starts with an empty request list. The API root has to point
        // at it before the request is sent, or the fixture's own server would get it.
        ScriptedHttpServer fresh;
        settings::setApiRootUrl(fresh.rootUrl());
        fresh.answer("/api/v1/me", {c.me, "{\"user\":" + userJson + "}"});
        fresh.answer("/api/v1/get-token", {c.token, R"({"token":"fresh"})"});
        notices.notices.clear();
        bool succeeded = true;
        try {
            const api::Reply reply = awaitTask(UserService().me());
            EXPECT_EQ(reply.body["user"]["businessName"], "Sharma Store");
        } catch (const api::RequestFailure&) {
            succeeded = false;
        }
        EXPECT_EQ(fresh.receivedTargets(), c.expected) << c.me << "/" << c.token;
        EXPECT_EQ(succeeded, c.succeeds) << c.me << "/" << c.token;
        EXPECT_EQ(notices.notices.size(), c.notices) << c.me << "/" << c.token;
    }
}

TEST_F(AccountRequests, SignInSendsTheTextsAsTypedAndStoresTheToken)
{
    // The blanks around the email are deliberate: the body compared below must still carry them,
    // so trimming anywhere on the way fails the test.
    server.answer("/api/v1/login", {200, R"({"token":"T-1","user":)" + userJson + "}"});
    const auto states = signIn(" owner@shop.in ", "pass word");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<AuthLoading>(states[0]));
    EXPECT_TRUE(std::holds_alternative<SignInSucces>(states[1]));
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(api::json::parse(server.received()[0].body.toStdString()),
              api::json({{"email", " owner@shop.in "}, {"password", "pass word"}}));
    // The cookie is looked up through a newly made service object and by the URL of a later
    // request, so this shows that the token outlives the cubit and would be sent along.
    const auto cookies = ApiV1Service().getCookieJar()->loadForRequest(QUrl(server.rootUrl() + "/api/v1/me"));
    ASSERT_EQ(cookies.size(), 1);
    EXPECT_EQ(cookies[0].value(), "T-1");
}

TEST_F(AccountRequests, FailedSignInsEndInAuthErrorWithOneNoticeInTheSameWords)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
    };
    // Three of the four answers have status 200, so success depends on the body too: a missing
    // token, user or createdAt must end in AuthError just as a 401 does.
    const Case cases[] = {
        {"refused", 401, R"({"message":"Invalid email or password"})"},
        {"no token", 200, "{\"user\":" + userJson + "}"},
        {"user without createdAt", 200, R"({"token":"T","user":{"updatedAt":"2024-01-05T13:45:12Z"}})"},
        {"no user", 200, R"({"token":"T"})"},
    };
    for (const Case& c : cases) {
        server.answer("/api/v1/login", {c.status, c.body});
        notices.notices.clear();
        const auto states = signIn("owner@shop.in", "secret");
        ASSERT_EQ(states.size(), 2u) << c.what;
        EXPECT_FALSE(errorOf(states[1]).isEmpty()) << c.what;
        EXPECT_NE(errorOf(states[1]), "<not an error>") << c.what;
        ASSERT_EQ(notices.notices.size(), 1u) << c.what;
        EXPECT_EQ(notices.notices[0].second, errorOf(states[1])) << c.what;
    }
}

TEST_F(AccountRequests, PasswordChangeSendsTheThreeTexts)
{
    server.answer("/api/v1/password/update", {200, R"({"success":true})"});
    EXPECT_NO_THROW(awaitTask(AuthService().PasswordChangeRequest("old one", "new password", "new password")));
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received()[0].method, "PUT");
    EXPECT_EQ(
        api::json::parse(server.received()[0].body.toStdString()),
        api::json({{"oldPassword", "old one"}, {"newPassword", "new password"}, {"confirmPassword", "new password"}}));
}
