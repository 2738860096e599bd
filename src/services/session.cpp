/*
 * Answers whether a session is stored and removes it, treating cookies that apply to the API's
 * root address as the session.
 */
#include "services/session.h"

#include "common/locator.h"
#include "common/logging.h"
#include "common/service_settings.h"
#include "services/api_v1/api_v1_service.h"
#include "services/current_shop.h"

namespace session {

bool hasSession()
{
    const auto store = ApiV1Service().initCookiesManager();
    return !store->loadForRequest(QUrl(settings::apiRootUrl() + "/")).isEmpty();
}

void signOut()
{
    // The cookies go first: if deleting them throws, CurrentShop is not told of a sign-out.
    ApiV1Service().getCookieJar()->deleteAll();
    locator.get<CurrentShop>().signedOut();
}

void forgetRefused()
{
    try {
        signOut();
    } catch (const std::exception& failure) {
        qCWarning(lcStore) << "refused session not removed:" << failure.what();
    }
}

} // namespace session
