#pragma once
#include <QString>

// The three addresses the client talks to: build-time defaults, overridden by the environment
// variables KESTROVA_API_ROOT, KESTROVA_WEB_ROOT and KESTROVA_CHAT_BASE.
namespace settings {

QString apiRootUrl();
QString webPagesRootUrl();
QString chatBaseUrl();

// Tests point the client at their own servers.
void setApiRootUrl(const QString& url);
void setWebPagesRootUrl(const QString& url);

} // namespace settings
