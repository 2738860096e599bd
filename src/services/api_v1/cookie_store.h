#pragma once
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <memory>
#include <stdexcept>

namespace api {

class CookieStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The persisted cookies of the client, kept in a per-user folder under the temporary directory
// (folder 0700, file 0600). Cookies without an expiry are kept, and stored cookies are attached
// without looking at their expiry.
class CookieStore {
public:
    // The store over the default folder; every opening in a run shares one instance.
    // Throws CookieStoreError when the folder or its file cannot be read.
    static std::shared_ptr<CookieStore> open();
    static QString defaultDirectory();

    // Reads the store in `directory` afresh (as a restarted program would).
    explicit CookieStore(QString directory);

    QList<QNetworkCookie> loadForRequest(const QUrl& url) const;
    // Replaces cookies of the same name, domain and path; a cookie that expired in the past deletes its twin.
    void saveFromResponse(const QUrl& url, const QList<QNetworkCookie>& cookies);
    // Throws CookieStoreError, keeping every cookie, when the file cannot be emptied.
    void deleteAll();
    QList<QNetworkCookie> all() const { return m_cookies; }

private:
    void load();
    // Writes the cookies, or logs why it could not.
    void persist() const;
    void write(const QList<QNetworkCookie>& cookies) const;
    QString filePath() const;

    QString m_directory;
    QList<QNetworkCookie> m_cookies;
};

} // namespace api
