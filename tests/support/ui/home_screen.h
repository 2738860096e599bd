#pragma once
// The signed-in home screen for screen tests: a user to answer "/me" with, and a way to open it.
#include "pages/home_drawer.h"
#include "pages/home_page.h"
#include "support/core/scripted_http_server.h"
#include "support/ui/test_window.h"

// A "user" object as the web service sends it.
inline QByteArray sampleUserJson(const QByteArray& businessName = "Sharma Store",
                                 const QByteArray& email = "owner@shop.in")
{
    return R"({"email":")" + email + R"(","businessName":")" + businessName
        + R"(","createdAt":"2024-01-05T13:45:12Z","updatedAt":"2024-01-05T13:45:12Z"})";
}

// Lets `server` answer the home screen's "/me" and "/get-token" with `user`.
inline void answerAsSignedIn(ScriptedHttpServer& server, const QByteArray& user = sampleUserJson())
{
    server.answer("/api/v1/me", {200, "{\"user\":" + user + "}"});
    server.answer("/api/v1/get-token", {200, R"({"token":"fresh"})"});
}

// Opens "/home" as the only screen and waits for its user to be drawn.
inline HomePage* openHome(TestWindow& window)
{
    window.navigator.pushAsOnly("/home");
    auto* home = window.top<HomePage>();
    TestWindow::waitUntil([&] { return home->drawer() != nullptr; });
    return home;
}
