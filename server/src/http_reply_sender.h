#pragma once
// Writes a connection's replies to its socket: a whole reply at once, a reply in parts as its
// parts come, each as a chunk (HTTP/1.1 chunked transfer coding).
#include "http.h"

#include <functional>
#include <memory>

class QObject;
class QTcpSocket;

namespace kestrova {

class HttpReplySender {
public:
    // `context`: the connection, on whose thread the parts are sent. `progress`: the client has
    // more to read. `partsEnded`: a reply in parts is over; `cut` when its maker failed, and then
    // the last chunk was not sent.
    HttpReplySender(QTcpSocket* socket, QObject* context, std::function<void()> progress,
                    std::function<void(bool cut, bool keepAlive)> partsEnded);
    ~HttpReplySender();
    HttpReplySender(const HttpReplySender&) = delete;
    HttpReplySender& operator=(const HttpReplySender&) = delete;

    // The head, then the whole body or, for a reply in parts, the parts as they come.
    void send(const HttpResponse& response, bool keepAlive);
    bool sendingParts() const { return bool(m_parts); }
    void written(); // the socket sent some: a maker waiting for room may go on

private:
    void sendParts();

    QTcpSocket* const m_socket;
    QObject* const m_context;
    const std::function<void()> m_progress;
    const std::function<void(bool cut, bool keepAlive)> m_partsEnded;
    std::shared_ptr<HttpBodyReader> m_parts; // of the reply under way
    bool m_partsKeepAlive = true;
};

} // namespace kestrova
