/*
 * Keeps the client's cookies in a list in memory and mirrors them to a JSON file that is read
 * once, at construction. Requests are matched against the list; saveFromResponse updates the list
 * and then rewrites the whole file. There a failed write is only logged, leaving memory ahead of
 * the file, while deleteAll writes first and lets the failure out.
 */
#include "services/api_v1/cookie_store.h"

#include "common/logging.h"
#include "common/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <map>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace api {
namespace {

using json = nlohmann::ordered_json;

// A leading dot extends the match to subdomains: ".example.com" covers "example.com" and
// "a.example.com" but not "badexample.com", because the dot stays part of the compared suffix.
// Without the dot only the host itself matches.
bool domainMatches(const QString& host, const QString& domain)
{
    if (domain.startsWith('.'))
        return host.compare(domain.mid(1), Qt::CaseInsensitive) == 0 || host.endsWith(domain, Qt::CaseInsensitive);
    return host.compare(domain, Qt::CaseInsensitive) == 0;
}

// The prefix must end at a slash: a cookie path "/api" covers "/api" and "/api/x" but not "/apix".
bool pathMatches(const QString& requestPath, const QString& cookiePath)
{
    if (cookiePath.isEmpty() || cookiePath == "/")
        return true;
    const QString path = requestPath.isEmpty() ? QStringLiteral("/") : requestPath;
    return path == cookiePath || path.startsWith(cookiePath.endsWith('/') ? cookiePath : cookiePath + '/');
}

// The value is left out on purpose of the comparison: a cookie with a new value must still find
// the stored one it replaces.
bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b)
{
    return a.name() == b.name() && a.domain().compare(b.domain(), Qt::CaseInsensitive) == 0 && a.path() == b.path();
}

// A session cookie is stored with a null expiry; fromJson then sets no date, so it comes back as a
// session cookie.
json toJson(const QNetworkCookie& cookie)
{
    return {
        {"name", cookie.name().toStdString()},
        {"value", cookie.value().toStdString()},
        {"domain", cookie.domain().toStdString()},
        {"path", cookie.path().toStdString()},
        {"expires",
         cookie.isSessionCookie() ? json() : json(cookie.expirationDate().toUTC().toString(Qt::ISODate).toStdString())},
        {"secure", cookie.isSecure()},
        {"httpOnly", cookie.isHttpOnly()}};
}

// Name, value, domain and path are required: at() throws a json::exception when one is missing,
// and load treats the file as damaged. The two flags may be absent and then count as false.
QNetworkCookie fromJson(const json& item)
{
    QNetworkCookie cookie(QByteArray::fromStdString(item.at("name").get<std::string>()),
                          QByteArray::fromStdString(item.at("value").get<std::string>()));
    cookie.setDomain(QString::fromStdString(item.at("domain").get<std::string>()));
    cookie.setPath(QString::fromStdString(item.at("path").get<std::string>()));
    if (item.contains("expires") && item.at("expires").is_string())
        cookie.setExpirationDate(
            QDateTime::fromString(QString::fromStdString(item.at("expires").get<std::string>()), Qt::ISODate));
    cookie.setSecure(item.value("secure", false));
    cookie.setHttpOnly(item.value("httpOnly", false));
    return cookie;
}

} // namespace

QString CookieStore::defaultDirectory()
{
    // The user id keeps the folders of different accounts apart under a shared temporary
    // directory.
    return QDir::tempPath() + QStringLiteral("/kestrova-%1").arg(::getuid());
}

std::shared_ptr<CookieStore> CookieStore::open()
{
    static std::map<QString, std::shared_ptr<CookieStore>> opened;
    const QString directory = defaultDirectory();
    // The lookup inserts a null entry for a new folder. If the constructor throws, the entry stays
    // null and the next call tries again.
    auto& store = opened[directory];
    if (!store)
        store = std::make_shared<CookieStore>(directory);
    return store;
}

CookieStore::CookieStore(QString directory) : m_directory(std::move(directory))
{
    try {
        preparePrivateFolder(m_directory);
    } catch (const PrivateFileError& error) {
        throw CookieStoreError(std::string("cookie store: ") + error.what());
    }
    load();
}

QString CookieStore::filePath() const
{
    return m_directory + QStringLiteral("/cookies.json");
}

void CookieStore::load()
{
    QFile file(filePath());
    // No file yet means an empty store, not an error.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw CookieStoreError("cannot read the cookie file: " + file.errorString().toStdString());
    try {
        const json stored = json::parse(file.readAll().toStdString());
        for (const auto& item : stored.at("cookies"))
            m_cookies.append(fromJson(item));
    } catch (const json::exception& error) {
        // A damaged file costs the session, not the program: set it aside and start signed out.
        qCWarning(lcStore) << "cookie file is damaged, starting without cookies:" << error.what();
        // Cookies read before the broken entry go too, so the store does not start half filled.
        m_cookies.clear();
        file.close();
        setAside(filePath());
    }
}

void CookieStore::persist() const
{
    try {
        write(m_cookies);
    } catch (const CookieStoreError& error) {
        qCWarning(lcStore) << error.what();
    }
}

// Takes the list as a parameter so that deleteAll can write an empty one while m_cookies is still
// intact.
void CookieStore::write(const QList<QNetworkCookie>& cookies) const
{
    json items = json::array();
    for (const auto& cookie : cookies)
        items.push_back(toJson(cookie));
    try {
        writePrivateFile(filePath(), QByteArray::fromStdString(json{{"cookies", items}}.dump()));
    } catch (const PrivateFileError& error) {
        throw CookieStoreError(std::string("cookie store: ") + error.what());
    }
}

QList<QNetworkCookie> CookieStore::loadForRequest(const QUrl& url) const
{
    QList<QNetworkCookie> matching;
    for (const auto& cookie : m_cookies) {
        if (cookie.isSecure() && url.scheme() != "https")
            continue;
        if (domainMatches(url.host(), cookie.domain()) && pathMatches(url.path(), cookie.path()))
            matching.append(cookie);
    }
    return matching;
}

void CookieStore::saveFromResponse(const QUrl& url, const QList<QNetworkCookie>& cookies)
{
    const auto now = QDateTime::currentDateTimeUtc();
    for (QNetworkCookie cookie : cookies) {
        // The bare host has no leading dot, so domainMatches will not send this cookie to
        // subdomains.
        if (cookie.domain().isEmpty())
            cookie.setDomain(url.host());
        if (cookie.path().isEmpty())
            cookie.setPath(QStringLiteral("/"));
        // The stored twin goes first, whether the new cookie replaces or deletes it. Within one
        // reply, a later twin also overrides an earlier one.
        m_cookies.removeIf([&](const QNetworkCookie& stored) { return sameCookie(stored, cookie); });
        if (cookie.isSessionCookie() || cookie.expirationDate() > now)
            m_cookies.append(cookie);
    }
    persist();
}

void CookieStore::deleteAll()
{
    // Must come before the clear: when it throws, the list in memory is still untouched.
    write({});
    m_cookies.clear();
}

} // namespace api
