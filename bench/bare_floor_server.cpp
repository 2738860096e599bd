// The floor for the server benchmark: a bare QTcpServer with the same layout as kestrova-server
// (one accepting thread handing sockets to N worker threads, each with its own event loop) that
// answers every keep-alive request with the same body of B bytes, reading nothing but the head.
//   bare_floor_server PORT_FILE WORKERS BODY_BYTES   (listens on 127.0.0.1, an ephemeral port)
#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>
#include <vector>

namespace {

class Worker : public QObject {
public:
    explicit Worker(const QByteArray& reply) : m_reply(reply) {}

    void adopt(qintptr descriptor)
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            qsizetype end;
            while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                buffer->remove(0, end + 4);
                socket->write(m_reply);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    const QByteArray m_reply;
};

class Server : public QTcpServer {
public:
    Server(int workers, const QByteArray& reply)
    {
        for (int i = 0; i < workers; ++i) {
            auto thread = std::make_unique<QThread>();
            auto* worker = new Worker(reply);
            worker->moveToThread(thread.get());
            connect(thread.get(), &QThread::finished, worker, &QObject::deleteLater);
            thread->start();
            m_workers.push_back(worker);
            m_threads.push_back(std::move(thread));
        }
    }
    ~Server() override
    {
        for (auto& thread : m_threads) {
            thread->quit();
            thread->wait();
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        Worker* worker = m_workers[m_next++ % m_workers.size()];
        QMetaObject::invokeMethod(
            worker, [worker, descriptor] { worker->adopt(descriptor); }, Qt::QueuedConnection);
    }

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<Worker*> m_workers;
    size_t m_next = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1"); // the same event loop as kestrova-server
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bare_floor_server PORT_FILE WORKERS BODY_BYTES\n");
        return 2;
    }
    const QByteArray body(args[3].toInt(), 'x');
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\n\r\n" + body;
    Server server(std::max(1, args[2].toInt()), reply);
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    QFile portFile(args[1]);
    if (!portFile.open(QIODevice::WriteOnly))
        return 1;
    portFile.write(QByteArray::number(server.serverPort()) + '\n');
    portFile.close();
    return app.exec();
}
