/*
 * Points the settings at this fixture's server and deletes the stored cookies before each test.
 */
#include "support/core/scripted_client_test.h"

#include "common/service_settings.h"
#include "services/api_v1/api_v1_service.h"

ScriptedClientTest::ScriptedClientTest()
{
    settings::setApiRootUrl(server.rootUrl());
    ApiV1Service().initCookiesManager()->deleteAll();
}
