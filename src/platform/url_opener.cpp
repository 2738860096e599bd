/*
 * Passes links to the desktop through QDesktopServices, but only valid ones that name a scheme.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>

std::unique_ptr<UrlOpener> UrlOpener::createDefault()
{
    return std::make_unique<DesktopUrlOpener>();
}

bool DesktopUrlOpener::canLaunch(const QUrl& url) const
{
    return url.isValid() && !url.scheme().isEmpty();
}

bool DesktopUrlOpener::launch(const QUrl& url)
{
    return canLaunch(url) && QDesktopServices::openUrl(url);
}
