/*
 * Formats replies and writes them to the socket. A whole reply is finished within send(); a reply
 * in parts only gets its head there, and m_parts stays set while sendParts(), queued on the
 * context's thread at each wake, writes what has come. written() passes the socket's backlog to
 * the reader so that a waiting maker can go on. When the maker has ended or failed, m_parts is
 * cleared and the owner is told through m_partsEnded.
 */
#include "http_reply_sender.h"

#include <QTcpSocket>
#include <algorithm>

namespace kestrova {

HttpResponse HttpResponse::text(int status, const QByteArray& contentType, const QByteArray& body)
{
    HttpResponse response;
    response.status = status;
    response.contentType = contentType;
    response.body = body;
    return response;
}

// A status not listed still gets a complete status line: 302 goes out as "HTTP/1.1 302 Status".
const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

namespace {

// A body of exactly 65536 bytes still joins the head in one write; from 65537 on it gets a write
// of its own.
constexpr qsizetype kCopiedBodyMax = 64 * 1024;

} // namespace

HttpReplySender::HttpReplySender(QTcpSocket* socket, QObject* context, std::function<void()> progress,
                                 std::function<void(bool cut, bool keepAlive)> partsEnded)
    : m_socket(socket)
    , m_context(context)
    , m_progress(std::move(progress))
    , m_partsEnded(std::move(partsEnded))
{}

HttpReplySender::~HttpReplySender()
{
    // The wake callback captures this sender. It runs under the same mutex as detach(), so once
    // detach() returns the maker's thread can no longer call into a destroyed sender.
    if (m_parts)
        m_parts->detach();
}

void HttpReplySender::send(const HttpResponse& response, bool keepAlive)
{
    QByteArray out;
    out.reserve(std::min(response.body.size(), kCopiedBodyMax) + 256);
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    if (response.parts)
        out += "Transfer-Encoding: chunked\r\n";
    else
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    if (!keepAlive)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (response.parts) {
        m_socket->write(out);
        m_partsKeepAlive = keepAlive;
        m_parts = response.parts;
        m_progress(); // from here the client reads the parts
        // The callback may run on the maker's thread, or within attach() itself when parts are
        // already waiting, and in both cases with the parts' mutex held. Queuing moves the work to
        // the socket's thread and past the unlock, as take() locks again.
        m_parts->attach([this] {
            QMetaObject::invokeMethod(
                m_context, [this] { sendParts(); }, Qt::QueuedConnection);
        });
        return;
    }
    // A long body goes to the socket as it is, shared rather than copied behind the head.
    if (response.body.size() > kCopiedBodyMax) {
        m_socket->write(out);
        m_socket->write(response.body);
    } else {
        out += response.body;
        m_socket->write(out);
    }
}

void HttpReplySender::written()
{
    if (m_parts)
        m_parts->unsent(m_socket->bytesToWrite());
}

// The parts of the reply under way that have come, each as a chunk, then the last chunk once
// the maker has ended.
void HttpReplySender::sendParts()
{
    // A queued call can arrive after its reply is over, for example when the maker calls end()
    // twice.
    if (!m_parts)
        return;
    const HttpBodyReader::Taken taken = m_parts->take();
    for (const QByteArray& part : taken.parts) {
        // The chunk size is in hexadecimal: a part of 26 bytes is announced as "1a".
        m_socket->write(QByteArray::number(part.size(), 16) + "\r\n");
        m_socket->write(part);
        m_socket->write("\r\n");
    }
    m_progress();
    if (taken.maker == HttpBodyReader::Maker::Writing) {
        // Replaces the count take() made with the socket's real backlog, which includes heads and
        // chunk framing.
        m_parts->unsent(m_socket->bytesToWrite());
        return;
    }
    // Cleared before m_partsEnded runs, because that callback may go straight on to the next
    // request, which must find sendingParts() false and may set m_parts anew.
    m_parts->detach();
    m_parts.reset();
    const bool cut = taken.maker == HttpBodyReader::Maker::Failed;
    if (!cut)
        m_socket->write("0\r\n\r\n");
    m_partsEnded(cut, m_partsKeepAlive);
}

} // namespace kestrova
