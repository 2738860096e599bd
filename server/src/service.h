#pragma once
// The whole web service: the API under /api/v1, the uploaded pictures and the two web pages.
#include "group_writer.h"
#include "http.h"

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QThreadPool>

namespace kestrova {

HttpResponse httpErrorBody(int status, const QString& message);
HttpLimits serviceLimits();

// Answers requests: quick routes on the calling worker, password and PIN checks and long work
// on pools of their own, streams of writes in groups that commit together. Destroyed after the HTTP server: it waits
// for the work under way.
class Service {
public:
    Service();
    ~Service();
    void handle(HttpRequest request, HttpReply reply);

private:
    // Runs `work` on `pool` unless the address already has `perAddress` requests waiting there or
    // `total` wait in all; then answers 429 at once.
    // `work` may answer through the reply it is given before it returns; its result then goes nowhere.
    void runOn(QThreadPool& pool, HttpRequest request, HttpReply reply,
               std::function<HttpResponse(const HttpRequest&, const HttpReply&)> work, int perAddress, int total,
               const QString& busyMessage);

    QThreadPool m_secrets;
    QThreadPool m_longWork;
    GroupWriter m_writes;
    QMutex m_mutex;
    QHash<QPair<const QThreadPool*, QHostAddress>, int> m_waitingByAddress;
    QHash<const QThreadPool*, int> m_waitingByPool;
};

} // namespace kestrova
