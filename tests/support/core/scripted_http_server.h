#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

// A tiny HTTP/1.1 server with canned answers per path, recording every request it receives.
class ScriptedHttpServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent = false; // accept the request and never answer
        int delayMs = 0; // answer this long after the request arrived
    };
    struct Received {
        QByteArray method;
        QByteArray target; // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // The whole request at the front of `buffer` and its length in bytes, or none while it is incomplete.
    static std::optional<std::pair<Received, qsizetype>> readRequest(const QByteArray& buffer);

    // On `port` of 127.0.0.1; 0 for any free one.
    explicit ScriptedHttpServer(quint16 port = 0);
    // Answers requests whose target (path and query as sent) equals `path`, else those whose path
    // without query does; others get 404 {"message":"no such path"}.
    void answer(const QByteArray& path, Answer answer)
    {
        m_answers[path] = [answer](const Received&) { return answer; };
    }
    // The same, with an answer made for each request (one that depends on its body, say).
    void answer(const QByteArray& path, std::function<Answer(const Received&)> answerFor)
    {
        m_answers[path] = std::move(answerFor);
    }
    QString rootUrl() const;
    const QList<Received>& received() const { return m_received; }
    // The targets of the requests received so far, in order.
    QStringList receivedTargets() const;
    // The bodies of the requests received for `target`, in order.
    QList<QByteArray> bodiesSentTo(const QByteArray& target) const;
    // Waits until a request for `target` has been received; returns whether one was.
    bool waitForRequest(const QByteArray& target, int milliseconds = 10000) const;
    // Connections of clients not closed yet (by either side).
    int openConnections() const { return m_openConnections; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QByteArray, std::function<Answer(const Received&)>> m_answers;
    QList<Received> m_received;
    int m_openConnections = 0;
};

// A port that takes connections into a full backlog and never accepts them: connects hang.
class UnacceptingListener {
public:
    UnacceptingListener();
    ~UnacceptingListener();
    QString rootUrl() const;

private:
    int m_listener = -1;
    QList<int> m_fillers;
    quint16 m_port = 0;
};

// A root URL where nothing listens.
QString refusingRootUrl();
