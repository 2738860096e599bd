#pragma once
#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

// Pictures from the web for the whole run: one network manager with a disk cache, decoding off the
// window's thread, and the decoded pictures kept in memory up to a budget. Nothing here blocks.
class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    // The cache of the run (`locator.get<NetworkImageCache>()`).
    static std::shared_ptr<NetworkImageCache> createDefault();

    // The decoded picture when it is in memory; otherwise a null image, and the fetch starts
    // (once per address); loaded() follows.
    QImage image(const QUrl& url);

    // Pictures are scaled down to fit this square when decoded.
    static constexpr int maxSide = 480;

Q_SIGNALS:
    // A picture arrived (null when it could not be fetched or read; it is not asked for again).
    void loaded(const QUrl& url);

private:
    NetworkImageCache();
    void fetch(const QUrl& url);
    void decoded(const QUrl& url, const QImage& image);

    QNetworkAccessManager* m_network;
    QCache<QUrl, QImage> m_images;
    QSet<QUrl> m_pending;
    QSet<QUrl> m_failed;
};
