#pragma once
// The life of a client connection on its worker: requests read one after the other, each
// answered before the next, kept alive or closed, cut off when idle or too slow.
#include "http.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QThread>
#include <memory>

class QTcpSocket;

namespace kestrova {

// Open connections per client address, shared by the workers.
class AddressCounter {
public:
    explicit AddressCounter(int max) : m_max(max) {}

    bool acquire(const QHostAddress& address)
    {
        QMutexLocker lock(&m_mutex);
        int& count = m_counts[address];
        if (m_max > 0 && count >= m_max)
            return false;
        ++count;
        return true;
    }

    void release(const QHostAddress& address)
    {
        QMutexLocker lock(&m_mutex);
        if (--m_counts[address] <= 0)
            m_counts.remove(address);
    }

private:
    const int m_max;
    QMutex m_mutex;
    QHash<QHostAddress, int> m_counts;
};

class HttpConnection;

// Where the answers of a worker's connections arrive, from whatever thread computed them. Lives
// as long as its longest holder; once its worker is gone, late answers are dropped.
class Mailbox : public std::enable_shared_from_this<Mailbox> {
public:
    explicit Mailbox(QObject* worker) : m_worker(worker), m_thread(worker->thread()) {}

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_worker = nullptr;
    }

    // On the worker's thread only.
    quint64 add(HttpConnection* connection)
    {
        m_open.insert(++m_last, connection);
        return m_last;
    }
    void remove(quint64 id) { m_open.remove(id); }

    HttpReply replyTo(quint64 id);

private:
    void deliver(quint64 id, HttpResponse response);
    void handOver(quint64 id, HttpResponse response);

    QMutex m_mutex;
    QObject* m_worker;
    QThread* const m_thread;
    QHash<quint64, HttpConnection*> m_open;
    quint64 m_last = 0;
};

// Serves the client on `socket` until the connection ends; the connection owns the socket and
// deletes itself. `counter`: the count it holds for its client address, released when it ends;
// none when the address had too many connections, and then the connection is refused.
void serveConnection(QTcpSocket* socket, const HttpHandler& handler, const HttpErrorBody& errorBody,
                     const HttpLimits& limits, std::shared_ptr<AddressCounter> counter,
                     std::shared_ptr<Mailbox> mailbox);

} // namespace kestrova
