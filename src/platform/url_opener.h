#pragma once
#include <QUrl>
#include <memory>

// Opens links in the desktop's browser or the application that handles them.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool canLaunch(const QUrl& url) const = 0;
    // False when nothing took the link; throws only when the opener itself broke.
    virtual bool launch(const QUrl& url) = 0;

    // The opener of the run (`locator.get<UrlOpener>()`) unless tests put a recorder there.
    static std::unique_ptr<UrlOpener> createDefault();
};

// The desktop's default handlers.
class DesktopUrlOpener : public UrlOpener {
public:
    bool canLaunch(const QUrl& url) const override;
    bool launch(const QUrl& url) override;
};
