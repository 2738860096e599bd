#pragma once
#include "services/api_v1/cookie_store.h"
#include "services/api_v1/request_hook.h"

namespace api {

// Attaches the stored cookies that match each request and stores the cookies each reply sets.
class CookieHook : public RequestHook {
public:
    explicit CookieHook(std::shared_ptr<CookieStore> store) : m_store(std::move(store)) {}
    void onRequest(QNetworkRequest& request) override;
    void onResponse(const QNetworkReply& reply) override;

private:
    std::shared_ptr<CookieStore> m_store;
};

} // namespace api
