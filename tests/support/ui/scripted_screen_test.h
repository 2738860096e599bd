#pragma once
#include "support/core/scripted_client_test.h"
#include "support/ui/test_window.h"

// A fixture for screens on a test window whose client talks to a scripted server.
// The window goes first, while the server still answers the requests of its screens.
class ScriptedScreenTest : public ScriptedClientTest {
protected:
    TestWindow window;
};
