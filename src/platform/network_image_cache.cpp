/*
 * Serves pictures by URL from memory and, on a miss, fetches, decodes and shrinks them in the
 * background. image() starts the fetch, the reply's bytes go to a thread-pool job, and the result
 * is posted back to the application's thread, where decoded() files it and emits loaded(). The
 * pending and failed sets keep a URL from being requested again; the pool job does not touch them
 * or the picture cache, so there is no lock.
 */
#include "platform/network_image_cache.h"

#include "common/locator.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

std::shared_ptr<NetworkImageCache> NetworkImageCache::createDefault()
{
    // Parented to the application, which deletes it: replies may finish while any screen is gone.
    auto* cache = new NetworkImageCache;
    cache->setParent(QCoreApplication::instance());
    return unownedInstance(cache);
}

NetworkImageCache::NetworkImageCache() : m_network(new QNetworkAccessManager(this))
{
    auto* disk = new QNetworkDiskCache(m_network);
    disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                            + QStringLiteral("/pictures"));
    disk->setMaximumCacheSize(200 * 1024 * 1024);
    m_network->setCache(disk);
    // A 480 x 480 picture at 4 bytes per pixel costs 900, so about 109 of them fit before the
    // least recently used are dropped.
    m_images.setMaxCost(96 * 1024); // kilobytes of decoded pictures
}

QImage NetworkImageCache::image(const QUrl& url)
{
    if (const QImage* held = m_images.object(url))
        return *held;
    // A picture evicted from memory is in neither set, so asking for it again starts a new fetch,
    // which the disk cache may answer.
    if (url.isValid() && !url.scheme().isEmpty() && !m_pending.contains(url) && !m_failed.contains(url))
        fetch(url);
    return {};
}

void NetworkImageCache::fetch(const QUrl& url)
{
    m_pending.insert(url);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(50000);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            decoded(url, {});
            return;
        }
        const QByteArray bytes = reply->readAll();
        // The job may outlast this object, so it carries a weak pointer that is tested only back
        // on the application's thread.
        QPointer<NetworkImageCache> self(this); // not the task guard: a thread-pool job, no task
        QThreadPool::globalInstance()->start([self, bytes, url] {
            QImage image = QImage::fromData(bytes);
            // Smaller pictures keep their size; 960 x 480 becomes 480 x 240.
            if (!image.isNull() && (image.width() > maxSide || image.height() > maxSide))
                image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, url, image] {
                if (self)
                    self->decoded(url, image);
            });
        });
    });
}

// Ends a fetch, failed or not. The sets and the cache are updated before loaded() goes out, so a
// slot that calls image() at once sees the result and starts no second fetch.
void NetworkImageCache::decoded(const QUrl& url, const QImage& image)
{
    m_pending.remove(url);
    if (image.isNull())
        m_failed.insert(url);
    else
        m_images.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    Q_EMIT loaded(url);
}
