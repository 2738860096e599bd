#include "services/session.h"

#include "services/api_v1/api_v1_service.h"
#include "services/current_shop.h"
#include "services/service_settings.h"

namespace session {

bool hasSession()
{
    const auto store = ApiV1Service().initCookiesManager();
    return !store->loadForRequest(QUrl(settings::apiRootUrl() + "/")).isEmpty();
}

void signOut()
{
    ApiV1Service().getCookieJar()->deleteAll();
    CurrentShop::instance().signedOut();
}

} // namespace session
