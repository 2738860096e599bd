/*
 * Picks an address in a fixed order: a value set at run time, then a non-empty environment
 * variable, then the build-time default. The environment is read again on each call that gets that
 * far. The chat address has no run-time setter.
 */
#include "common/service_settings.h"

#include "build_settings.h"

#include <optional>

namespace settings {
namespace {

// Unset is not the same as empty: an override set to an empty text still wins over the
// environment.
std::optional<QString> apiOverride;
std::optional<QString> webOverride;
std::optional<QString> timeServerOverride;

QString fromEnvironment(const char* name, const char* fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

} // namespace

QString apiRootUrl()
{
    return apiOverride ? *apiOverride : fromEnvironment("KESTROVA_API_ROOT", KESTROVA_DEFAULT_API_ROOT);
}

QString webPagesRootUrl()
{
    return webOverride ? *webOverride : fromEnvironment("KESTROVA_WEB_ROOT", KESTROVA_DEFAULT_WEB_ROOT);
}

QString chatBaseUrl()
{
    return fromEnvironment("KESTROVA_CHAT_BASE", KESTROVA_DEFAULT_CHAT_BASE);
}

QString timeServer()
{
    return timeServerOverride ? *timeServerOverride
                              : fromEnvironment("KESTROVA_TIME_SERVER", KESTROVA_DEFAULT_TIME_SERVER);
}

void setApiRootUrl(const QString& url)
{
    apiOverride = url;
}

void setWebPagesRootUrl(const QString& url)
{
    webOverride = url;
}

void setTimeServer(const QString& server)
{
    timeServerOverride = server;
}

} // namespace settings
