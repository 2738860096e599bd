/*
 * Runs the API client against a scripted server and checks the requests that arrive, the replies
 * handed back and the notices shown on failure. A test first scripts an answer for a path, then
 * awaits a call on ApiV1Service, and afterwards looks at server.received() or at the recorded
 * notices. The HTTP client, its hooks and the root URL are reached through shared objects and
 * settings, so a test that needs other limits or another root sets them before its request.
 * Further tests cover retry keys, the cookie store on disk and notices without a window.
 */
#include "common/locator.h"
#include "models/json_reader.h"
#include "common/service_settings.h"
#include "services/api_v1/api_v1_service.h"
#include "services/api_v1/cookie_hook.h"
#include "services/api_v1/custom_interceptor.h"
#include "services/api_v1/http_client.h"
#include "services/auth_service.h"
#include "services/user_service.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;
using api::json;

namespace {

// Returns the nine permission bits of a path. The struct starts zeroed, so a failed stat yields 0
// and the comparison with the expected mode fails.
int modeOf(const QString& path)
{
    struct stat info {};
    ::stat(path.toLocal8Bit().constData(), &info);
    return static_cast<int>(info.st_mode & 0777);
}

class HttpClientTest : public ScriptedClientTest {
protected:
    // The first limit is for connecting and the second for receiving. Both are generous here; the
    // two tests about limits lower one of them themselves.
    void SetUp() override { locator.get<api::HttpClient>().setTimeouts(5000ms, 50000ms); }

    // Runs a request and returns the failure it ended with (or nothing when it succeeded).
    std::optional<api::RequestFailure> failureOf(QCoro::Task<api::Reply> task)
    {
        // Only RequestFailure is turned into a result. Any other exception passes through and
        // fails the test.
        try {
            awaitTask(std::move(task));
        } catch (const api::RequestFailure& failure) {
            return failure;
        }
        return std::nullopt;
    }

    // Collects each notice as a pair of kind and text. Tests that send several requests clear it
    // in between to count per request.
    RecordingNotices notices;
};

} // namespace

TEST(RequestUrl, JoinsWithExactlyOneSlashAndKeepsOutsideTextInOnePiece)
{
    struct Case {
        const char* root;
        QString path;
        ApiV1Service::QueryParameters query;
        const char* url;
    };
    // Slashes are evened out only where root and path meet. A query already in the path stays as
    // written, while pathSegment escapes the slash, ? and = of outside text, and parameter values
    // are escaped too, so "a&b=c d" stays a single value.
    const std::vector<Case> cases = {
        {"http://shop.test:8765", "/me", {}, "http://shop.test:8765/api/v1/me"},
        {"http://shop.test:8765/", "/me", {}, "http://shop.test:8765/api/v1/me"},
        {"http://shop.test//", "//me", {}, "http://shop.test/api/v1/me"},
        {"http://shop.test",
         "/inventory/me?page=2&limit=20",
         {},
         "http://shop.test/api/v1/inventory/me?page=2&limit=20"},
        {"http://shop.test",
         "/expense/" + api::pathSegment("a/../b?x=1"),
         {},
         "http://shop.test/api/v1/expense/a%2F..%2Fb%3Fx%3D1"},
        {"http://shop.test",
         "/report",
         {{"type", "report"}, {"start", "a&b=c d"}},
         "http://shop.test/api/v1/report?type=report&start=a%26b%3Dc%20d"},
    };
    for (const auto& c : cases) {
        // requestUrl takes no root of its own, so the setting has to be in place before the call.
        settings::setApiRootUrl(c.root);
        EXPECT_EQ(ApiV1Service::requestUrl(c.path, c.query).toString(QUrl::FullyEncoded), c.url)
            << c.root << " " << c.path.toStdString();
    }
}

TEST_F(HttpClientTest, SuccessDecodesTheBodyAndSendsJson)
{
    server.answer("/api/v1/echo", {200, R"({"price":18.0,"qty":18,"items":[1,"a"]})"});
    const api::Reply reply = awaitTask(ApiV1Service().postRequest("/echo", json{{"b", 1}, {"a", 2.5}}));
    EXPECT_EQ(reply.status(), 200);
    // The two numbers have the same value, but 18.0 must stay a float and 18 an integer after
    // decoding.
    EXPECT_TRUE(reply.body["price"].is_number_float());
    EXPECT_TRUE(reply.body["qty"].is_number_integer());
    ASSERT_EQ(server.received().size(), 1);
    const auto& sent = server.received().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    EXPECT_EQ(sent.body, R"({"b":1,"a":2.5})"); // key order kept
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(HttpClientTest, EmptyAndNonJsonBodiesOfSuccessfulReplies)
{
    // An empty body becomes a JSON null, and text that is not JSON becomes a JSON string; neither
    // makes a successful reply fail.
    server.answer("/api/v1/empty", {204, ""});
    server.answer("/api/v1/text", {200, "plain words"});
    EXPECT_TRUE(awaitTask(ApiV1Service().deleteRequest("/empty")).body.is_null());
    EXPECT_EQ(awaitTask(ApiV1Service().getRequest("/text")).body, json("plain words"));
}

TEST_F(HttpClientTest, MultipartBodyCarriesFieldsAndTheFilePart)
{
    server.answer("/api/v1/inventory/new", {201, R"({"ok":true})"});
    api::FormData form;
    form.fields = {{"name", "Tea"}, {"sellingPrice", "10.5"}};
    // The leading bytes are not valid UTF-8, so they arrive unchanged only if the file is sent as
    // raw bytes and not converted as text.
    form.files.push_back({"image", "tea.jpg", "image/jpeg", QByteArray("\xff\xd8 jpeg bytes")});
    awaitTask(ApiV1Service().postRequest("/inventory/new", std::nullopt, form));
    const auto& sent = server.received().first();
    // Only the start is compared because the boundary that follows is not fixed by the test.
    EXPECT_TRUE(sent.headers.value("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(sent.body.contains("name=\"name\"\r\n\r\nTea"));
    EXPECT_TRUE(sent.body.contains("name=\"image\"; filename=\"tea.jpg\""));
    EXPECT_TRUE(sent.body.contains("\xff\xd8 jpeg bytes"));
}

TEST_F(HttpClientTest, EveryWriteCarriesAnActionKeyAndAGivenKeyIsSentAsItIs)
{
    server.answer("/api/v1/w", {200, "{}"});
    awaitTask(ApiV1Service().getRequest("/w"));
    awaitTask(ApiV1Service().postRequest("/w", json::object()));
    awaitTask(ApiV1Service().putRequest("/w", json::object()));
    awaitTask(ApiV1Service().deleteRequest("/w"));
    const api::ActionKey retried = api::ActionKey::fresh();
    awaitTask(ApiV1Service().postRequest("/w", json::object(), std::nullopt, retried));
    awaitTask(ApiV1Service().postRequest("/w", json::object(), std::nullopt, retried));
    // The order of the calls above gives the indexes below: 0 is the read, 1 to 3 are writes
    // without a given key, 4 and 5 share the retried one.
    const auto& sent = server.received();
    ASSERT_EQ(sent.size(), 6);
    EXPECT_FALSE(sent[0].headers.contains("idempotency-key")) << "a read is no action";
    // A set drops duplicates, so three keys remain only if the three writes had different ones.
    QSet<QByteArray> keys;
    for (int i = 1; i < 4; ++i) {
        const QByteArray key = sent[i].headers.value("idempotency-key");
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{1,64}$").match(QString::fromLatin1(key)).hasMatch())
            << key.constData();
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 3) << "each write without a key is an action of its own";
    EXPECT_EQ(sent[4].headers.value("idempotency-key"), retried.text());
    EXPECT_EQ(sent[5].headers.value("idempotency-key"), retried.text());
}

TEST(RetryKey, TheSameRequestKeepsItsKeyUntilItSucceeds)
{
    api::RetryKey saves;
    const json form{{"header", "Rent"}, {"amount", "2500"}};
    const api::ActionKey first = saves.keyFor("", form);
    EXPECT_EQ(saves.keyFor("", form), first) << "a retry of the same form";
    const api::ActionKey edited = saves.keyFor("", json{{"header", "Rent"}, {"amount", "2600"}});
    EXPECT_NE(edited, first) << "a changed form is another action";
    EXPECT_NE(saves.keyFor("e1", json{{"header", "Rent"}, {"amount", "2600"}}), edited)
        << "another record is another action";
    // Asks for the form's key again right before the success. The later difference then comes from
    // succeeded() and not from the other requests made in between.
    const api::ActionKey again = saves.keyFor("", form);
    saves.succeeded();
    EXPECT_NE(saves.keyFor("", form), again) << "after a success the same form is a new action";
}

TEST_F(HttpClientTest, EachFailureShowsExactlyOneRedNotice)
{
    struct Case {
        int status;
        QByteArray body;
        QString shown;
    };
    const QString described = "The request failed with status code %1";
    // The 400 and 401 replies carry a JSON object: its message is shown if it is a text, and
    // general words if it is missing or null. The bodies of the 500 replies are a list, plain text
    // and nothing, and the notice names the status code instead.
    const std::vector<Case> cases = {
        {400, R"({"message":"Pin is wrong"})", "Pin is wrong"}, {400, R"({"error":"x"})", "Something went wrong"},
        {401, R"({"message":null})", "Something went wrong"},   {500, R"([1,2])", described.arg(500)},
        {500, "Internal trouble", described.arg(500)},          {500, "", described.arg(500)},
    };
    for (const auto& c : cases) {
        // Without this the notices of earlier cases would be counted too, and the check for
        // exactly one would fail from the second case on.
        notices.notices.clear();
        server.answer("/api/v1/fail", {c.status, c.body});
        const auto failure = failureOf(ApiV1Service().getRequest("/fail"));
        ASSERT_TRUE(failure.has_value()) << c.body.toStdString();
        ASSERT_TRUE(failure->reply().has_value());
        // The failure keeps the server's reply, so a caller can still see the status behind the
        // notice.
        EXPECT_EQ(failure->reply()->status(), c.status);
        ASSERT_EQ(notices.notices.size(), 1u) << c.body.toStdString();
        EXPECT_EQ(notices.notices[0].first, NoticeKind::error);
        EXPECT_EQ(notices.notices[0].second, c.shown) << c.body.toStdString();
    }
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithoutAReply)
{
    settings::setApiRootUrl(refusingRootUrl());
    const auto failure = failureOf(ApiV1Service().getRequest("/me"));
    ASSERT_TRUE(failure.has_value());
    // No reply ever came, so there is no status or message to show, and the notice uses the
    // failure's own description.
    EXPECT_FALSE(failure->reply().has_value());
    EXPECT_FALSE(failure->description().isEmpty());
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].second, failure->description());
}

TEST_F(HttpClientTest, ServerThatNeverAnswersHitsTheReceiveLimit)
{
    // The last value makes the scripted server hold its answer back, so the connection succeeds
    // and only the wait for a reply can run out.
    server.answer("/api/v1/slow", {200, "", {}, true});
    // The limits differ, so the 300 ms in the message shows which of them ended the request.
    locator.get<api::HttpClient>().setTimeouts(2000ms, 300ms);
    const auto failure = failureOf(ApiV1Service().getRequest("/slow"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description(), "The server did not answer within 300 ms");
    EXPECT_EQ(notices.notices.size(), 1u);
}

TEST_F(HttpClientTest, HostThatNeverAcceptsHitsTheConnectLimit)
{
    // A local object that has to stay alive until the request has ended, since the request goes to
    // its address.
    UnacceptingListener listener;
    settings::setApiRootUrl(listener.rootUrl());
    // The reverse of the receive test: the connect limit is now the short one, so the request must
    // fail while still connecting.
    locator.get<api::HttpClient>().setTimeouts(300ms, 5000ms);
    const auto failure = failureOf(ApiV1Service().getRequest("/me"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description(), "The connection timed out after 300 ms");
}

TEST_F(HttpClientTest, InstallingTheHooksTwiceReplacesThem)
{
    ApiV1Service().initCookiesManager();
    // Two hooks after installing them again means the old pair was replaced. Their order is
    // checked as well, cookies first and then the interceptor.
    const auto& hooks = locator.get<api::HttpClient>().hooks();
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_NE(dynamic_cast<api::CookieHook*>(hooks[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<api::CustomInterceptor*>(hooks[1].get()), nullptr);

    // A second interceptor left in place would show this message twice.
    server.answer("/api/v1/fail", {400, R"({"message":"once"})"});
    failureOf(ApiV1Service().getRequest("/fail"));
    EXPECT_EQ(notices.notices.size(), 1u);
}

TEST_F(HttpClientTest, CookiesSetByRepliesAccompanyLaterRequests)
{
    server.answer("/api/v1/login", {200, "{}", {{"Set-Cookie", "session=abc; Path=/"}}});
    server.answer("/api/v1/me", {200, "{}"});
    awaitTask(ApiV1Service().postRequest("/login"));
    awaitTask(ApiV1Service().getRequest("/me"));
    // Only the name and value go back to the server; the Path attribute of Set-Cookie is not
    // repeated.
    EXPECT_EQ(server.received().last().headers.value("cookie"), "session=abc");
}

TEST_F(HttpClientTest, SavedTokenSurvivesARestartAndMatchesEveryApiPath)
{
    AuthService().saveCookie(api::Reply{200, json{{"token", "T1"}}});
    AuthService().saveCookie(api::Reply{200, json{{"token", "T2"}}}); // replaces, never adds

    // A second store on the same folder stands in for a restarted program: it can know only what
    // was written to disk.
    api::CookieStore reopened(api::CookieStore::defaultDirectory());
    for (const char* path : {"/", "/api/v1/me", "/api/v1/inventory/me"}) {
        const auto cookies = reopened.loadForRequest(QUrl(server.rootUrl() + path));
        // One cookie, not two, shows that T2 took the place of T1 instead of being stored beside
        // it.
        ASSERT_EQ(cookies.size(), 1) << path;
        EXPECT_EQ(cookies[0].name(), "token");
        EXPECT_EQ(cookies[0].value(), "T2");
    }
    // The token belongs to the API's host, so a request to another host must not carry it.
    EXPECT_TRUE(reopened.loadForRequest(QUrl("http://elsewhere.test/api/v1/me")).isEmpty());

    const QString folder = api::CookieStore::defaultDirectory();
    // The file holds the sign-in token, so both the folder and the file must be closed to the
    // group and to others.
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(folder + "/cookies.json"), 0600);
}

TEST_F(HttpClientTest, NewTokenIsStoredAndAMissingTokenFails)
{
    server.answer("/api/v1/get-token", {200, R"({"token":"fresh"})"});
    awaitTask(UserService().getNewToken());
    // value(0) returns an empty cookie when the list is empty, so a token that was not stored
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(ApiV1Service().getCookieJar()->loadForRequest(QUrl(server.rootUrl() + "/api/v1/me")).value(0).value(),
              "fresh");

    // Scripts the same path anew. The status is still 200, but a token that is a number and not a
    // text must fail the read.
    server.answer("/api/v1/get-token", {200, R"({"token":7})"});
    EXPECT_THROW(awaitTask(UserService().getNewToken()), models::ReadError);
}

TEST(CookieStore, DamagedFileStartsEmptyAndUnreadableFileFails)
{
    const QTemporaryDir temporary;
    const QString folder = temporary.path();
    QFile file(folder + "/cookies.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    // Closing writes out the buffered text; otherwise the store could find an empty file instead
    // of a damaged one.
    file.close();
    // Damaged content is no error: the store starts empty, and the save below replaces the broken
    // file with a readable one.
    api::CookieStore damaged(folder);
    EXPECT_TRUE(damaged.all().isEmpty());
    damaged.saveFromResponse(QUrl("http://shop.test/"), {QNetworkCookie("token", "x")});
    // Opens the folder once more, so the cookie counted here comes from the file and not from
    // memory.
    EXPECT_EQ(api::CookieStore(folder).all().size(), 1);

    QFile::remove(folder + "/cookies.json");
    QDir().mkpath(folder + "/cookies.json"); // a folder where the file should be cannot be read
    // The braces matter: with round brackets the statement would declare a new variable called
    // folder instead of opening the store.
    EXPECT_THROW(api::CookieStore{folder}, api::CookieStoreError);
}

TEST(GlobalServicesNotices, DroppedSilentlyWithoutAWindow)
{
    // The key is new and belongs to no window, so its context is null. The notice has nowhere to
    // go, and the test passes if the call simply returns.
    GlobalServices detached(std::make_shared<ScreenStackKey>());
    detached.errorSnackBar("nobody sees this");
    EXPECT_EQ(detached.screenStackKey().currentContext(), nullptr);
    // The locator must return the same object on both calls; separate copies would have different
    // addresses.
    EXPECT_EQ(&locator.get<GlobalServices>(), &locator.get<GlobalServices>());
}
