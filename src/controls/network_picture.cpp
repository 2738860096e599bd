/*
 * Downloads a picture as a coroutine: it rejects unusable addresses, asks the shared manager,
 * suspends until the reply finishes and decodes the bytes. Failures all end in a null image, so
 * callers test only for that.
 */
#include "controls/network_picture.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <qcoro/qcoronetworkreply.h>

namespace {

// Lives as long as the application: a reply may finish while any screen is gone.
QNetworkAccessManager& pictureNetwork()
{
    // Built on the first call, which therefore needs the application object to exist already.
    static QNetworkAccessManager* network = [] {
        auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
        auto* cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/pictures");
        cache->setMaximumCacheSize(100 * 1024 * 1024);
        manager->setCache(cache);
        return manager;
    }();
    return *network;
}

} // namespace

// The address is taken by value because the coroutine may outlive the caller's own copy.
QCoro::Task<QImage> fetchNetworkPicture(QUrl url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        co_return QImage();
    QNetworkRequest request(url);
    // A cached copy is used without asking the server whether it has changed.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(50000);
    QNetworkReply* reply = pictureNetwork().get(request);
    co_await reply;
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        co_return QImage();
    co_return QImage::fromData(reply->readAll());
}
