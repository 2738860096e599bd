#pragma once
#include "common/action_key.h"
#include "models/input/form_data.h"
#include "services/api_v1/reply.h"
#include "services/api_v1/request_hook.h"

#include <QNetworkAccessManager>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

namespace api {

using RequestBody = std::variant<std::monostate, json, FormData>;

// The one HTTP client of the run: one network manager, a chain of hooks and the two time-outs.
class HttpClient {
public:
    // The client of the run (`locator.get<api::HttpClient>()`).
    static std::shared_ptr<HttpClient> createDefault();

    // Completes with the reply of a 2xx status; otherwise runs the error hooks and throws RequestFailure.
    // Never sends a request again by itself. A write (any method but GET) carries "Idempotency-Key":
    // `key`, or a new key when the request is an action of its own. A `quiet` failure shows no notice.
    // The request belongs to its owner (common/request_owner.h): once that is destroyed it is aborted
    // and fails as abandoned, with no hook run and no notice.
    QCoro::Task<Reply> send(QByteArray method, QUrl url, RequestBody body = {}, std::optional<ActionKey> key = {},
                            bool quiet = false);

    void removeHooks() { m_hooks.clear(); }
    void addHook(std::shared_ptr<RequestHook> hook) { m_hooks.push_back(std::move(hook)); }
    const std::vector<std::shared_ptr<RequestHook>>& hooks() const { return m_hooks; }
    // Told after every 2xx reply (the web service answers again); kept when the hooks are replaced.
    void setSuccessListener(std::function<void()> listener) { m_successListener = std::move(listener); }

    // Requests sent whose reply has not come back yet.
    int requestsUnderWay() const { return m_underWay; }

    // No connection within `connect` of starting one, or no data for `receive` (the network layer's
    // transfer timer, counted from the request's start and again from each piece of data) fails the request.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);

private:
    HttpClient();
    [[noreturn]] void fail(std::optional<Reply> reply, QString description, bool quiet);

    QNetworkAccessManager m_network;
    std::vector<std::shared_ptr<RequestHook>> m_hooks;
    std::function<void()> m_successListener;
    std::chrono::milliseconds m_connectTimeout{5000};
    std::chrono::milliseconds m_receiveTimeout{50000};
    int m_underWay = 0;
};

} // namespace api
