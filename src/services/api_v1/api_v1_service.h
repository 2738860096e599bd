#pragma once
#include "common/action_key.h"
#include "models/input/form_data.h"
#include "services/api_v1/cookie_store.h"
#include "services/api_v1/reply.h"
#include "services/api_v1/url_text.h"

#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

// The request helpers every service calls; all instances share the one HTTP client.
class ApiV1Service {
public:
    using QueryParameters = std::vector<std::pair<QString, QString>>;

    QCoro::Task<api::Reply> getRequest(QString path, QueryParameters queryParameters = {});
    // Each write is one user action with a key of its own, unless `key` names the action it retries.
    QCoro::Task<api::Reply> postRequest(QString path, std::optional<api::json> data = std::nullopt,
                                        std::optional<api::FormData> formData = std::nullopt,
                                        std::optional<api::ActionKey> key = std::nullopt);
    QCoro::Task<api::Reply> putRequest(QString path, std::optional<api::json> data = std::nullopt,
                                       std::optional<api::FormData> formData = std::nullopt,
                                       std::optional<api::ActionKey> key = std::nullopt);
    QCoro::Task<api::Reply> deleteRequest(QString path, std::optional<api::ActionKey> key = std::nullopt);

    std::shared_ptr<api::CookieStore> getCookieJar();
    // Replaces the shared client's hooks with the cookie hook and the error hook.
    std::shared_ptr<api::CookieStore> initCookiesManager();

    // The API base (root URL + "/api/v1") followed by `path`, with doubled slashes in the path reduced to one.
    static QUrl requestUrl(const QString& path, const QueryParameters& queryParameters = {});
};
