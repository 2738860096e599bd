#pragma once
#include "platform/url_opener.h"

#include <QList>
#include <stdexcept>

// Stands in for the desktop's URL opener: records each link, or breaks when told to.
class RecordingUrlOpener : public UrlOpener {
public:
    bool canLaunch(const QUrl& url) const override { return url.isValid(); }
    bool launch(const QUrl& url) override
    {
        if (broken)
            throw std::runtime_error("no browser");
        opened << url;
        return true;
    }

    QList<QUrl> opened;
    bool broken = false;
};
