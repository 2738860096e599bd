/*
 * Answers each HTTP request: pages and pictures are served directly, while paths under /api/v1 are
 * matched against one route table and run in the lane of their route. Worker routes run on the
 * calling thread, sign-in checks and long work go to two thread pools with bounded queues, and
 * grouped writes go to m_writes on SQLite. A mutex guards the two maps that count queued and
 * running requests per pool and per address. Each path through handle either calls the reply
 * callback or hands it on.
 */
#include "service.h"

#include "api.h"
#include "db.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kestrova {

namespace {

// Built once, on the first call, and constant afterwards: threads share it without a lock, and the
// Route pointers of its matches stay valid.
const Router& router()
{
    static const Router r = [] {
        Router router;
        registerAuthRoutes(router);
        registerProductRoutes(router);
        registerImportRoute(router);
        registerPartyRoutes(router);
        registerOrderRoutes(router);
        registerExpenseRoutes(router);
        registerReportRoutes(router);
        registerGstRoutes(router);
        registerDayEndRoutes(router);
        registerOnlineOrderRoutes(router);
        return router;
    }();
    return r;
}

// Title and body go in as HTML without escaping, so both must be fixed markup and not text from a
// request.
QByteArray page(const char* title, const char* body)
{
    return QByteArray("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>")
        + title
        + " · Kestrova</title><style>body{font-family:sans-serif;max-width:42em;margin:2em auto;padding:0 1em;"
          "line-height:1.5;color:#222}h1{color:#0047ff}</style></head><body><h1>"
        + title + "</h1>\n" + body + "\n</body></html>\n";
}

const char* const kPrivacy
    = "<p>Kestrova keeps the records a shop enters: its account (e-mail address, business name, address, phone number "
      "and "
      "GSTIN), its products, customers and suppliers, sales, purchases, credit entries, expenses and the orders its "
      "customers place online.</p>"
      "<p>These records are stored on the shop's own Kestrova server and are used only to run the shop's accounts. "
      "Each "
      "shop sees its own records alone. Passwords and PINs are stored only as one-way hashes; sign-in sessions use "
      "random "
      "tokens that expire after 30 days.</p>"
      "<p>We do not sell or share these records, and we show no advertising. The desktop program keeps only the "
      "session "
      "cookie, in a folder of the user's temporary directory that only that user can read, and the documents it is "
      "asked "
      "to save.</p>"
      "<p>A shop can ask its server's operator to export or erase its records at any time.</p>";

const char* const kTerms
    = "<p>Kestrova is provided to help a shop keep its inventory, bills, parties, expenses and reports. The shop is "
      "responsible for the correctness of what it enters, including prices, GST rates and the invoices it issues.</p>"
      "<p>Keep your password and PIN secret. After ten failed tries in five minutes, further sign-in or PIN tries of "
      "the "
      "shop are refused for a few minutes.</p>"
      "<p>The software is provided as it is, without warranty of any kind. Keep backups of the server's database.</p>";

HttpResponse htmlPage(int status, const char* title, const char* body)
{
    HttpResponse response = HttpResponse::text(status, "text/html; charset=utf-8", page(title, body));
    response.addHeader("X-Content-Type-Options", "nosniff");
    return response;
}

HttpResponse upload(const QString& name)
{
    // 24 hex digits and one extension leave no room for a slash or "..", so the joined path stays
    // inside uploads. The captured extension also gives the image type.
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{24}\\.(png|jpeg|gif)$"));
    const auto m = shape.match(name);
    if (!m.hasMatch())
        return errorReply(404, QStringLiteral("Not found"));
    QFile file(settings().dataDir + QStringLiteral("/uploads/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return errorReply(404, QStringLiteral("Not found"));
    HttpResponse response = HttpResponse::text(200, "image/" + m.captured(1).toLatin1(), file.readAll());
    // Clients may keep the picture for 365 days without asking again, so a changed picture needs a
    // new name.
    response.addHeader("Cache-Control", "public, max-age=31536000, immutable");
    response.addHeader("X-Content-Type-Options", "nosniff");
    return response;
}

// The segments of a request path under /api/v1, as routed.
QStringList routedPath(const QStringList& segments)
{
    // For a path outside /api/v1 the empty list leads to the default body limit.
    if (segments.mid(0, 2) == QStringList{QStringLiteral("api"), QStringLiteral("v1")})
        return segments.mid(2);
    return {};
}

} // namespace

HttpResponse httpErrorBody(int status, const QString& message)
{
    return errorReply(status, message);
}

HttpLimits serviceLimits()
{
    HttpLimits limits;
    // Each read sets the flag to false for a missing or non-numeric variable, and the default of
    // HttpLimits then stays.
    bool set = false;
    if (const int ms = qEnvironmentVariableIntValue("KESTROVA_REQUEST_TIMEOUT_MS", &set); set && ms > 0)
        limits.requestTimeoutMs = ms;
    if (const int max = qEnvironmentVariableIntValue("KESTROVA_MAX_CONNECTIONS_PER_ADDRESS", &set); set && max >= 0)
        limits.maxConnectionsPerAddress = max;
    limits.maxBody = [](const QByteArray&, const QStringList& segments) -> qsizetype {
        // The path the router reads, so that doubled slashes or escapes choose no larger limit.
        const QStringList path = routedPath(segments);
        // Two segments at most decide: "login" stands alone, and inventory/new/x gets the limit of
        // inventory/new.
        const QString route = path.mid(0, 2).join(u'/');
        if (route == QLatin1String("inventory/new") || route == QLatin1String("update/inventory"))
            return settings().maxImageBytes + 256 * 1024; // a product form with its picture
        if (route == QLatin1String("salesOrder/new") || route == QLatin1String("purchaseOrder/new")
            || route == QLatin1String("myorders/new"))
            return 2 * 1024 * 1024; // a bill of several thousand lines
        if (route == QLatin1String("inventory/import"))
            return 8 * 1024 * 1024; // thousands of products
        static const QStringList secrets{QStringLiteral("login"),     QStringLiteral("password/update"),
                                         QStringLiteral("verifypin"), QStringLiteral("getpin"),
                                         QStringLiteral("editpin"),   QStringLiteral("deletepin")};
        if (secrets.contains(route))
            return 4 * 1024; // an e-mail, passwords or PINs
        return 16 * 1024; // one record
    };
    return limits;
}

namespace {

// Compares whole segment lists. Anything but a GET ends in 404 here, not 405.
HttpResponse pagesAndPictures(const HttpRequest& req)
{
    const QStringList& s = req.segments;
    const bool get = req.method == "GET";
    if (get && s == QStringList{QStringLiteral("privacy-policy")})
        return htmlPage(200, "Privacy policy", kPrivacy);
    if (get && s == QStringList{QStringLiteral("terms-and-condition")})
        return htmlPage(200, "Terms and conditions", kTerms);
    if (get && s.size() == 2 && s[0] == QLatin1String("uploads"))
        return upload(s[1]);
    if (get && s.isEmpty())
        return htmlPage(200, "Kestrova server",
                        "<p>This is a Kestrova shop server. The shop's desktop program talks to it under /api/v1.</p>"
                        "<p><a href=\"/privacy-policy\">Privacy policy</a> · <a href=\"/terms-and-condition\">Terms "
                        "and conditions</a></p>");
    return errorReply(404, QStringLiteral("Not found"));
}

// Pool threads give way to the connection workers when the cores are busy, so that quick
// requests keep their pace while a report or a password check runs.
void yieldToWorkers()
{
#ifdef Q_OS_LINUX
    // On Linux a thread id given to PRIO_PROCESS changes that thread alone. Being thread_local,
    // the call is made once per pool thread; if it fails, the thread keeps its priority.
    thread_local const bool lowered = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10) == 0;
    Q_UNUSED(lowered);
#endif
}

} // namespace

Service::Service()
{
    router(); // the route table, built before the first request
    // A password check costs some 130 ms of one core and 64 MB: one at a time on a small machine.
    m_secrets.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    // One core gives 1 thread for secrets and 2 for long work, 4 cores give 2 and 4, and 16 cores
    // reach the caps of 4 and 8.
    m_longWork.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 8));
    for (QThreadPool* pool : {&m_secrets, &m_longWork})
        pool->setExpiryTimeout(-1); // each thread keeps its database connection
}

// Queued jobs use this object's mutex and maps, so they must finish before its members go.
Service::~Service()
{
    m_secrets.waitForDone();
    m_longWork.waitForDone();
}

// Queues the work unless the address already has perAddress jobs in this pool or the pool has
// `total`; running jobs count too, until their work ends. With perAddress 2, a third request is
// answered with 429 at once.
void Service::runOn(QThreadPool& pool, HttpRequest request, HttpReply reply,
                    std::function<HttpResponse(const HttpRequest&, const HttpReply&)> work, int perAddress, int total,
                    const QString& busyMessage)
{
    // Taken before the request is moved into the job. The pool is part of the key, so long work
    // does not use up an address's share of sign-in checks.
    const QPair<const QThreadPool*, QHostAddress> peer{&pool, request.peer};
    {
        QMutexLocker lock(&m_mutex);
        int& mine = m_waitingByAddress[peer];
        int& all = m_waitingByPool[&pool];
        if (mine >= perAddress || all >= total) {
            // The lookup above has just made an entry of zero for a new address; left there,
            // refused addresses would pile up in the map.
            if (mine == 0)
                m_waitingByAddress.remove(peer);
            // The reply callback runs outside the lock, so that it does not hold up other threads
            // that need the counts.
            lock.unlock();
            return reply(errorReply(429, busyMessage));
        }
        ++mine;
        ++all;
    }
    pool.start([this, &pool, peer, request = std::move(request), reply = std::move(reply), work = std::move(work)] {
        yieldToWorkers();
        HttpResponse response = work(request, reply);
        {
            // The places are given back before the reply, so that a client sending its next
            // request on receiving this one is not refused because of the old.
            QMutexLocker lock(&m_mutex);
            --m_waitingByPool[&pool];
            if (--m_waitingByAddress[peer] <= 0)
                m_waitingByAddress.remove(peer);
        }
        reply(std::move(response));
    });
}

void Service::handle(HttpRequest request, HttpReply reply)
{
    const QStringList& s = request.segments;
    if (s.size() < 2 || s[0] != QLatin1String("api") || s[1] != QLatin1String("v1"))
        return reply(pagesAndPictures(request));
    const Router::Match match = router().match(request);
    if (!match.route)
        return reply(match.status == 405 ? errorReply(405, QStringLiteral("Method not allowed"))
                                         : errorReply(404, QStringLiteral("Not found")));
    // The copy of match holds the captured arguments and a pointer into the static table, so it
    // can outlive this call on another thread.
    auto work = [match](const HttpRequest& req) { return router().run(match, req); };
    switch (match.route->lane) {
    case Lane::Worker:
        return reply(work(request));
    case Lane::Secrets:
        return runOn(
            m_secrets, std::move(request), std::move(reply),
            [work](const HttpRequest& req, const HttpReply&) { return work(req); }, 2, 64,
            QStringLiteral("Too many sign-in or PIN checks are waiting; try again in a moment"));
    // Only this lane passes the reply callback into Router::run, where it reaches the handler
    // through Ctx; the returned response still goes to the same callback.
    case Lane::LongWork:
        return runOn(
            m_longWork, std::move(request), std::move(reply),
            [match](const HttpRequest& req, const HttpReply& early) { return router().run(match, req, early); }, 8, 256,
            QStringLiteral("Too many long work are waiting; try again in a moment"));
    case Lane::GroupWrite:
        // SQLite flushes once per commit and has one writer anyway; PostgreSQL groups the
        // commits of concurrent transactions itself.
        if (Db::engine() != Engine::Sqlite)
            return reply(work(request));
        // The job owns the request, so it stays valid however long the job is kept.
        return m_writes.submit([work, request = std::move(request)] { return work(request); }, std::move(reply));
    }
}

} // namespace kestrova
