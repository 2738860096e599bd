#pragma once
#include "support/core/scripted_http_server.h"

#include <gtest/gtest.h>

// A fixture whose client talks to a scripted server: the settings point at it, the request hooks
// (cookies, the error notice) are installed and no cookie is left from before.
class ScriptedClientTest : public ::testing::Test {
protected:
    ScriptedClientTest();

    ScriptedHttpServer server;
};
