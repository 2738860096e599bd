// Sessions: the tokens that sign-in issues, and the signed-in shop of a token.
#include "api.h"
#include "db.h"
#include "secrets.h"

#include <atomic>

namespace kestrova {

namespace {

// Signed-in shops by session, kept per thread for a short while, so that a stream of requests
// does not read the session for each. A password or PIN change or an ended session raises the
// generation, which every thread's entries were read under; another server process on the same
// database sees such a change after kSessionCacheMs at most.
constexpr qint64 kSessionCacheMs = 2'000;
constexpr qsizetype kSessionCacheMax = 10'000;
std::atomic<quint64> g_sessionGeneration{0};
struct CachedSession {
    Shop shop;
    qint64 validUntilMs = 0;
    quint64 generation = 0;
};
thread_local QHash<QString, CachedSession> t_sessions;

} // namespace

void sessionsChanged()
{
    g_sessionGeneration.fetch_add(1);
}

std::optional<Shop> shopForToken(const QByteArray& token, SessionRead read)
{
    if (token.size() != 64)
        return std::nullopt;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    const QString tokenHash = digestHex(token);
    const qint64 now = nowMs();
    const quint64 generation = g_sessionGeneration.load(); // before the read: a change after it drops the entry
    if (read == SessionRead::Cached) {
        const auto cached = t_sessions.constFind(tokenHash);
        if (cached != t_sessions.cend() && cached->generation == generation && now < cached->validUntilMs)
            return cached->shop;
    }
    enum Column { Expires = 0 }; // the column before the shop's in the SELECT just below
    const auto found
        = Db::current().row(QStringLiteral("SELECT s.expires_ms, %1 FROM sessions s JOIN shops h ON h.id = s.shop_id"
                                           " WHERE s.token_hash = ? AND s.expires_ms > ?")
                                .arg(shopColumns()),
                            {tokenHash, now});
    if (!found) {
        t_sessions.remove(tokenHash);
        return std::nullopt;
    }
    const Shop shop = shopFromRow(found->mid(Expires + 1));
    if (t_sessions.size() >= kSessionCacheMax)
        t_sessions.clear();
    t_sessions.insert(tokenHash,
                      {shop, std::min(now + kSessionCacheMs, found->value(Expires).toLongLong()), generation});
    return shop;
}

QString issueToken(const QString& shopId)
{
    const QString token = randomHex(32);
    const qint64 now = nowMs();
    WriteTx tx;
    tx.db().exec(QStringLiteral("DELETE FROM sessions WHERE shop_id = ? AND expires_ms <= ?"), {shopId, now});
    tx.db().exec(
        QStringLiteral("INSERT INTO sessions (token_hash, shop_id, created_ms, expires_ms) VALUES (?, ?, ?, ?)"),
        {digestHex(token.toLatin1()), shopId, now, now + kSessionMs});
    tx.commit();
    return token;
}

} // namespace kestrova
