#include "platform/url_opener.h"

#include <QDesktopServices>

namespace {
std::shared_ptr<UrlOpener>& installed()
{
    static std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}
} // namespace

UrlOpener& UrlOpener::current()
{
    return *installed();
}

void UrlOpener::install(std::shared_ptr<UrlOpener> opener)
{
    installed() = opener ? std::move(opener) : std::make_shared<DesktopUrlOpener>();
}

bool DesktopUrlOpener::canLaunch(const QUrl& url) const
{
    return url.isValid() && !url.scheme().isEmpty();
}

bool DesktopUrlOpener::launch(const QUrl& url)
{
    return canLaunch(url) && QDesktopServices::openUrl(url);
}
