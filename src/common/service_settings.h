#pragma once
#include <QString>

// The addresses the client talks to: build-time defaults, overridden by the environment
// variables KESTROVA_API_ROOT, KESTROVA_WEB_ROOT, KESTROVA_CHAT_BASE and KESTROVA_TIME_SERVER.
namespace settings {

QString apiRootUrl();
QString webPagesRootUrl();
QString chatBaseUrl();
// The SNTP server of the network time: a host name or address, optionally followed by ":port" (123).
QString timeServer();

// Tests point the client at their own servers.
void setApiRootUrl(const QString& url);
void setWebPagesRootUrl(const QString& url);
void setTimeServer(const QString& server);

} // namespace settings
