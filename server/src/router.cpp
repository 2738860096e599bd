// The route table: matching a request to its handler, the session, the request key, and
// failures turned into JSON error replies.
#include "api.h"

#include "body_digest.h"
#include "db.h"
#include "logging.h"
#include "request_keys.h"

#include <QRegularExpression>

namespace kestrova {

void Router::add(const QByteArray& method, const QString& path, bool signedIn, RouteHandler handler, Lane lane)
{
    m_routes.push_back({method, path.split(u'/', Qt::SkipEmptyParts), signedIn, std::move(handler), lane});
}

namespace {

QString baseUrlOf(const HttpRequest& req)
{
    static const QRegularExpression hostShape(
        QStringLiteral(R"(^[A-Za-z0-9.\-]{1,253}(:\d{1,5})?$|^\[[0-9A-Fa-f:.]{2,45}\](:\d{1,5})?$)"));
    const QByteArray hostHeader = req.header("host");
    const bool https = req.header("x-forwarded-proto").toLower() == "https";
    // A worker's clients name the same host request after request.
    thread_local QByteArray lastHost;
    thread_local bool lastHttps = false;
    thread_local QString lastBaseUrl;
    if (lastBaseUrl.isEmpty() || hostHeader != lastHost || https != lastHttps) {
        QString host = QString::fromLatin1(hostHeader);
        if (!hostShape.match(host).hasMatch())
            host = QStringLiteral("127.0.0.1");
        lastHost = hostHeader;
        lastHttps = https;
        lastBaseUrl = (https ? QStringLiteral("https://") : QStringLiteral("http://")) + host;
    }
    return lastBaseUrl;
}

// The reply of `work`, with its refusals and failures turned into error replies.
HttpResponse answer(const HttpRequest& req, const std::function<HttpResponse()>& work)
{
    try {
        return work();
    } catch (const ApiError& e) {
        return errorReply(e.status, e.message, e.details);
    } catch (const DbError& e) {
        qCWarning(lcDb, "database error on %s %s: %s", req.method.constData(), req.rawPath.constData(), e.what());
        return errorReply(503, QStringLiteral("The database is not available; nothing was saved"));
    } catch (const std::exception& e) {
        qCCritical(lcHttp, "error on %s %s: %s", req.method.constData(), req.rawPath.constData(), e.what());
        return errorReply(500, QStringLiteral("Internal server error"));
    }
}

} // namespace

Router::Match Router::match(const HttpRequest& req) const
{
    // req.segments starts with "api", "v1".
    const QStringList parts = req.segments.mid(2);
    Match found;
    for (const Route& route : m_routes) {
        if (route.parts.size() != parts.size())
            continue;
        QStringList captured;
        bool ok = true;
        for (int i = 0; i < parts.size() && ok; ++i) {
            if (route.parts[i].startsWith(u':'))
                captured << parts[i];
            else
                ok = route.parts[i] == parts[i];
        }
        if (!ok)
            continue;
        found.status = 405;
        if (route.method == req.method) {
            found.route = &route;
            found.args = captured;
            return found;
        }
    }
    return found;
}

HttpResponse Router::run(const Match& found, const HttpRequest& req, HttpReply early) const
{
    const Route* match = found.route;
    const QStringList parts = req.segments.mid(2);
    Ctx ctx{req, found.args, std::nullopt, baseUrlOf(req), std::move(early)};
    return answer(req, [&] {
        // On SQLite a read sees one snapshot, from the session to its last row (a write inside
        // ends it), shared with the reads that follow. PostgreSQL gives every statement outside a
        // transaction a snapshot of its own, where BEGIN and COMMIT would be two more round trips
        // for the many reads of one statement; the handlers whose reads must agree open their own.
        std::optional<ReadTx> snapshot;
        if (req.method == "GET" && Db::engine() == Engine::Sqlite)
            snapshot.emplace();
        if (!match->signedIn)
            return match->handler(ctx);
        ctx.signedInShop = shopForToken(req.cookie("token"),
                                        match->lane == Lane::Secrets ? SessionRead::Fresh : SessionRead::Cached);
        if (!ctx.signedInShop)
            return errorReply(401, QStringLiteral("Please sign in"));
        const bool write = req.method == "POST" || req.method == "PUT" || req.method == "DELETE";
        const std::optional<QString> key = write ? requestKey(req) : std::nullopt;
        if (!key)
            return match->handler(ctx);
        return runOncePerKey(ctx.shop(), *key, req.method, u'/' + parts.join(u'/'), bodyDigest(req),
                             [&] { return answer(req, [&] { return match->handler(ctx); }); });
    });
}

} // namespace kestrova
