#include "request_keys.h"

#include "db.h"

#include <atomic>

namespace kestrova {

namespace {

constexpr qint64 kKeptMs = 24 * 60 * 60 * 1000;
constexpr qint64 kSweepEveryMs = 10 * 60 * 1000;
constexpr int kMaxKeyLength = 64;

bool isKeyCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Removes the keys of every shop older than a day, at most once per sweep period per process;
// the age index keeps it to the expired rows.
void sweepExpired(Db& db, qint64 now)
{
    static std::atomic<qint64> lastSweep{0};
    qint64 last = lastSweep.load();
    if (now - last < kSweepEveryMs || !lastSweep.compare_exchange_strong(last, now))
        return;
    db.exec(QStringLiteral("DELETE FROM request_keys WHERE created_ms < ?"), {now - kKeptMs});
}

// The stored reply of a key, read by these columns.
const char* const kStoredColumns = "method, path, body_digest, status, content_type, body";
enum StoredColumn { Method, Path, BodyDigest, Status, ContentType, Body };

// A key kept before its body's digest was (NULL) is taken for the same request.
bool sameRequest(const Row& stored, const QString& method, const QString& path, const QString& bodyDigest)
{
    return stored[Method].toString() == method && stored[Path].toString() == path
        && (stored[BodyDigest].isNull() || stored[BodyDigest].toString() == bodyDigest);
}

HttpResponse storedReply(const Row& stored)
{
    HttpResponse response = HttpResponse::text(stored[Status].toInt(), stored[ContentType].toString().toLatin1(),
                                               stored[Body].toString().toUtf8());
    response.addHeader("Cache-Control", "no-store");
    response.addHeader("Idempotent-Replayed", "true");
    return response;
}

} // namespace

std::optional<QString> requestKey(const HttpRequest& req)
{
    if (!req.headers.contains("idempotency-key"))
        return std::nullopt;
    const QByteArray key = req.header("idempotency-key");
    bool valid = !key.isEmpty() && key.size() <= kMaxKeyLength;
    for (char c : key)
        valid = valid && isKeyCharacter(c);
    if (!valid)
        fail(400, QStringLiteral("Idempotency-Key must be 1 to %1 letters, digits, '-' or '_'").arg(kMaxKeyLength));
    return QString::fromLatin1(key);
}

HttpResponse runOncePerKey(const Shop& shop, const QString& key, const QByteArray& method, const QString& path,
                           const QString& bodyDigest, const std::function<HttpResponse()>& handle)
{
    const qint64 now = nowMs();
    const QString methodText = QString::fromLatin1(method);
    WriteTx tx;
    Db& db = tx.db();
    sweepExpired(db, now);
    db.exec(QStringLiteral("DELETE FROM request_keys WHERE shop_id = ? AND request_key = ? AND created_ms < ?"),
            {shop.id, key, now - kKeptMs});
    // The claim: a concurrent repeat waits here on the key (PostgreSQL's unique index, SQLite's
    // single writer) until this transaction ends, then finds the stored reply.
    const qlonglong claimed = db.exec(
        QStringLiteral(
            "INSERT INTO request_keys (shop_id, request_key, method, path, body_digest, status, content_type, body,"
            " created_ms) VALUES (?, ?, ?, ?, ?, 0, '', '', ?) ON CONFLICT (shop_id, request_key) DO NOTHING"),
        {shop.id, key, methodText, path, bodyDigest, now});
    if (claimed == 0) {
        const auto stored = db.row(QStringLiteral("SELECT %1 FROM request_keys WHERE shop_id = ? AND request_key = ?")
                                       .arg(QLatin1String(kStoredColumns)),
                                   {shop.id, key});
        tx.commit();
        if (!stored)
            fail(409, QStringLiteral("The same request is being handled; try again"));
        if (!sameRequest(*stored, methodText, path, bodyDigest))
            fail(422, QStringLiteral("This request key was used for another request"));
        return storedReply(*stored);
    }
    const HttpResponse response = handle();
    if (response.status >= 200 && response.status <= 299 && response.keepUnderRequestKey)
        db.exec(
            QStringLiteral(
                "UPDATE request_keys SET status = ?, content_type = ?, body = ? WHERE shop_id = ? AND request_key = ?"),
            {response.status, QString::fromLatin1(response.contentType), QString::fromUtf8(response.body), shop.id,
             key});
    else
        db.exec(QStringLiteral("DELETE FROM request_keys WHERE shop_id = ? AND request_key = ?"), {shop.id, key});
    // A refusal keeps what its handler wrote (a failed PIN try stays counted), only not its key.
    tx.commit();
    return response;
}

} // namespace kestrova
