// The server's workers: threads with an event loop each, to which new connections are dealt in turn.
#include "http.h"

#include "http_connection.h"

#include <QTcpSocket>
#include <algorithm>

namespace kestrova {

// Apart from its construction, a worker runs wholly on its own thread, so its members need no
// lock; of these, the address counter is the one that every worker shares.
class HttpWorker : public QObject {
public:
    HttpWorker(HttpHandler handler, HttpErrorBody errorBody, HttpLimits limits,
               std::shared_ptr<AddressCounter> connections)
        : m_handler(std::move(handler))
        , m_errorBody(std::move(errorBody))
        , m_limits(std::move(limits))
        , m_connections(std::move(connections))
    {}
    ~HttpWorker() override
    {
        // The mailbox is shared and can outlive the worker it was made with, so it is closed
        // first. A worker that never took a connection has none.
        if (m_mailbox)
            m_mailbox->close();
    }

    void adopt(qintptr descriptor)
    {
        // Made here, so that the socket belongs to this worker's thread and event loop.
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (!m_mailbox)
            m_mailbox = std::make_shared<Mailbox>(this); // here, on the worker's own thread
        // A refused address still reaches serveConnection, but with null in place of the counter,
        // since no place was taken for it.
        const bool admitted = m_connections->acquire(socket->peerAddress());
        serveConnection(socket, m_handler, m_errorBody, m_limits, admitted ? m_connections : nullptr, m_mailbox);
    }

private:
    HttpHandler m_handler;
    HttpErrorBody m_errorBody;
    HttpLimits m_limits;
    std::shared_ptr<AddressCounter> m_connections;
    std::shared_ptr<Mailbox> m_mailbox;
};

HttpServer::HttpServer(int workerCount, std::function<void()> threadStart, std::function<void()> threadStop,
                       HttpHandler handler, HttpErrorBody errorBody, HttpLimits limits, QObject* parent)
    : QTcpServer(parent)
    , m_connections(std::make_shared<AddressCounter>(limits.maxConnectionsPerAddress))
{
    // At least one worker, even for a count of 0 or less: incomingConnection() divides by their
    // number.
    for (int i = 0; i < std::max(1, workerCount); ++i) {
        auto thread = std::make_unique<QThread>();
        auto* worker = new HttpWorker(handler, errorBody, limits, m_connections);
        worker->moveToThread(thread.get());
        QObject::connect(thread.get(), &QThread::started, worker, [threadStart] {
            if (threadStart)
                threadStart();
        });
        // Runs on the ending thread, where the worker lives, so threadStop still sees that
        // thread's own state.
        QObject::connect(thread.get(), &QThread::finished, worker, [worker, threadStop] {
            // Connections are children of nothing: they die with the thread's objects.
            if (threadStop)
                threadStop();
            delete worker;
        });
        thread->start();
        m_workers.push_back(worker);
        m_threads.push_back(std::move(thread));
    }
}

HttpServer::~HttpServer()
{
    // No new connection may be dealt once the threads are told to quit; each is then waited for,
    // as a running QThread must not be destroyed.
    close();
    for (auto& thread : m_threads) {
        thread->quit();
        thread->wait();
    }
}

void HttpServer::incomingConnection(qintptr descriptor)
{
    // In turn: with 3 workers, a count of 7 picks worker 1.
    HttpWorker* worker = m_workers[m_next++ % m_workers.size()];
    QMetaObject::invokeMethod(
        worker, [worker, descriptor] { worker->adopt(descriptor); }, Qt::QueuedConnection);
}

} // namespace kestrova
