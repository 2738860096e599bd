// Bounds on failed sign-in and PIN tries, counted in the database per account and client address.
#include "try_limits.h"

#include "api.h"
#include "db.h"

namespace kestrova {

namespace {

constexpr qint64 kTryWindowMs = 5 * 60 * 1000;
// Failed tries of a kind in any five minutes: of one account (or unknown e-mail) from one client
// address, of one client address in all, and of one account from every address together. Past the last,
// only addresses that have not failed on that account are still heard.
constexpr int kMaxFailuresPerAddressAndAccount = 10;
constexpr int kMaxFailuresPerAddress = 30;
constexpr int kMaxFailuresPerAccount = 100;

// A client address as tries are counted: IPv4 whole, IPv6 by its /64 (one subscriber's network).
QString clientKey(const QHostAddress& peer)
{
    bool v4 = false;
    const quint32 ip4 = peer.toIPv4Address(&v4);
    if (v4)
        return QHostAddress(ip4).toString();
    const Q_IPV6ADDR ip6 = peer.toIPv6Address();
    return QByteArray(reinterpret_cast<const char*>(ip6.c), 8).toHex() + QStringLiteral("::/64");
}

struct Failures {
    qint64 count = 0;
    qint64 oldestMs = 0;
};

Failures failures(Db& db, const QString& where, const QVariantList& params)
{
    enum Column { Count, Oldest }; // the columns of the SELECT just below
    const auto found = db.row(QStringLiteral("SELECT COUNT(*), MIN(at_ms) FROM failed_tries WHERE ") + where, params);
    return found ? Failures{found->value(Count).toLongLong(), found->value(Oldest).toLongLong()} : Failures{};
}

[[noreturn]] void refuseTry(qint64 oldestMs, qint64 now)
{
    const qint64 wait = (oldestMs + kTryWindowMs - now) / 1000 + 1;
    fail(429, QStringLiteral("Too many failed attempts; try again in %1 seconds").arg(wait));
}

} // namespace

QString reserveTry(const QString& subject, const char* kind, const QHostAddress& peer)
{
    const qint64 now = nowMs();
    const QString address = clientKey(peer);
    WriteTx tx;
    Db& db = tx.db();
    if (Db::engine() == Engine::Postgres)
        db.row(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {subject});
    db.exec(QStringLiteral("DELETE FROM failed_tries WHERE (subject = ? OR address = ?) AND at_ms <= ?"),
            {subject, address, now - kTryWindowMs});
    const Failures mine
        = failures(db, QStringLiteral("subject = ? AND kind = ? AND address = ?"), {subject, kind, address});
    const Failures fromAddress = failures(db, QStringLiteral("address = ? AND kind = ?"), {address, kind});
    const Failures onAccount = failures(db, QStringLiteral("subject = ? AND kind = ?"), {subject, kind});
    std::optional<qint64> refusedSince;
    if (mine.count >= kMaxFailuresPerAddressAndAccount)
        refusedSince = mine.oldestMs;
    else if (fromAddress.count >= kMaxFailuresPerAddress)
        refusedSince = fromAddress.oldestMs;
    else if (onAccount.count >= kMaxFailuresPerAccount && mine.count > 0)
        refusedSince = onAccount.oldestMs;
    if (refusedSince) {
        tx.commit();
        refuseTry(*refusedSince, now);
    }
    const QString id = newId();
    db.exec(QStringLiteral("INSERT INTO failed_tries (id, subject, kind, address, at_ms) VALUES (?, ?, ?, ?, ?)"),
            {id, subject, kind, address, now});
    tx.commit();
    return id;
}

void releaseTry(const QString& tryId)
{
    Db::current().exec(QStringLiteral("DELETE FROM failed_tries WHERE id = ?"), {tryId});
}

} // namespace kestrova
