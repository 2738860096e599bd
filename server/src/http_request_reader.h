#pragma once
// Reads the requests of one connection, one after the other, from its bytes as they come: the
// head (request line and headers, within their limits), then a body of its Content-Length.
#include "http.h"

#include <optional>

namespace kestrova {

// A request the HTTP layer itself refuses; the connection closes after the refusal.
struct HttpRefusal {
    int status;
    QString message;
};

class HttpRequestReader {
public:
    struct Step {
        std::optional<HttpRefusal> refusal;
        bool wantsContinue = false; // a head came whose client waits for "100 Continue" to send the body
        std::optional<HttpRequest> request; // a whole request
        bool keepAlive = true; // of that request
    };

    explicit HttpRequestReader(const HttpLimits& limits) : m_limits(limits) {}

    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    void clear() { m_buffer.clear(); } // nothing more is read
    bool underway() const { return m_headDone || !m_buffer.isEmpty(); } // part of a request has come
    Step next(); // reads on in what has come, up to the end of one request at most

private:
    std::optional<HttpRefusal> readHead(const QByteArray& head);

    const HttpLimits& m_limits;
    QByteArray m_buffer;
    HttpRequest m_request; // while its body comes
    bool m_headDone = false;
    bool m_keepAlive = true;
    qsizetype m_bodyLength = 0;
};

} // namespace kestrova
