#include "support/core/scripted_client_test.h"

#include "services/api_v1/api_v1_service.h"
#include "services/service_settings.h"

ScriptedClientTest::ScriptedClientTest()
{
    settings::setApiRootUrl(server.rootUrl());
    ApiV1Service().initCookiesManager()->deleteAll();
}
