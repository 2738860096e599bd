/*
 * Cuts a connection's byte stream into requests, at most one per call of next(). Once the blank
 * line is in the buffer, readHead() checks and parses the head; next() then holds the request back
 * until its whole body is there. m_headDone, m_bodyLength and the part-filled m_request keep the
 * state between calls, so next() can be repeated as bytes arrive. A refused head stays in the
 * buffer, so reading does not get past it.
 */
#include "http_request_reader.h"

#include <QUrl>
#include <algorithm>
#include <string_view>

namespace kestrova {

QString HttpRequest::queryValue(const QString& key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray HttpRequest::cookie(const QByteArray& name) const
{
    const QByteArray all = header("cookie");
    // The first match wins, and only the first '=' separates: "a=1; k=x=y" gives "x=y" for k. A
    // part without a name is skipped.
    for (QByteArray part : all.split(';')) {
        part = part.trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq > 0 && part.left(eq).trimmed() == name)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

namespace {

// A method or header name: letters, digits and the few marks HTTP allows.
bool isToken(const QByteArray& text)
{
    static constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || marks.find(c) != std::string_view::npos;
    });
}

// A header value: visible characters, spaces and tabs.
bool isFieldValue(const QByteArray& text)
{
    // Bytes from 0x80 up pass. Without the cast they would be negative where char is signed, and
    // be refused as control characters.
    return std::none_of(text.begin(), text.end(), [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == 0x7f; });
}

QByteArray withoutCr(const QByteArray& line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

HttpRequestReader::Step HttpRequestReader::next()
{
    Step step;
    if (!m_headDone) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // Bounds the buffer while the blank line has not come; a client could otherwise send
            // header bytes without end.
            if (m_buffer.size() > m_limits.maxHeaderBytes)
                step.refusal = HttpRefusal{431, QStringLiteral("Request headers are too large")};
            return step;
        }
        // A head that arrived complete, blank line included, did not go through the check above.
        if (end > m_limits.maxHeaderBytes) {
            step.refusal = HttpRefusal{431, QStringLiteral("Request headers are too large")};
            return step;
        }
        step.refusal = readHead(m_buffer.left(end));
        if (step.refusal)
            return step;
        m_buffer.remove(0, end + 4);
        m_headDone = true;
        // Set only in the call that parses the head, so later calls waiting for the same body do
        // not ask for it again.
        step.wantsContinue = m_bodyLength > 0 && m_request.header("expect").toLower() == "100-continue";
    }
    // Neither a request nor a refusal in the step means that more bytes are needed.
    if (m_buffer.size() < m_bodyLength)
        return step;
    m_request.body = m_buffer.left(m_bodyLength);
    // What remains is the start of the next pipelined request.
    m_buffer.remove(0, m_bodyLength);
    m_headDone = false;
    step.request = std::exchange(m_request, HttpRequest{});
    step.keepAlive = m_keepAlive;
    return step;
}

std::optional<HttpRefusal> HttpRequestReader::readHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    // "GET / HTTP/1.1\r\nHost: a" splits into "GET / HTTP/1.1\r" and "Host: a".
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) { // the last one lost its CR LF to the blank line
        if (!lines[i].endsWith('\r'))
            return HttpRefusal{400, QStringLiteral("Lines must end with CR LF")};
    }
    // Two spaces in a row give an empty fourth field, so the line is refused.
    const QList<QByteArray> requestLine = withoutCr(lines.value(0)).split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty())
        return HttpRefusal{400, QStringLiteral("Malformed request line")};
    if (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0")
        return HttpRefusal{400, QStringLiteral("Only HTTP/1.0 and HTTP/1.1 are served")};
    m_request = HttpRequest{};
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    m_request.http10 = requestLine[2] == "HTTP/1.0";
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines[i]);
        const qsizetype colon = line.indexOf(':');
        // No space before the colon, no folded lines, no control characters in the value.
        if (colon <= 0 || !isToken(line.left(colon)) || !isFieldValue(line.mid(colon + 1)))
            return HttpRefusal{400, QStringLiteral("Malformed header line")};
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (m_request.headers.contains(name)) {
            // Joined like other headers, two lengths would become "5, 5" and leave the end of the
            // body in doubt.
            if (name == "content-length" || name == "host")
                return HttpRefusal{400, QStringLiteral("Repeated header")};
            // cookie() splits at ';', so repeated Cookie lines are joined with that and not with a
            // comma.
            m_request.headers[name] += (name == "cookie" ? "; " : ", ") + value;
        } else {
            m_request.headers.insert(name, value);
        }
    }
    if (requestLine[2] == "HTTP/1.1" && !m_request.headers.contains("host"))
        return HttpRefusal{400, QStringLiteral("An HTTP/1.1 request needs a Host header")};
    if (!m_request.target.startsWith('/'))
        return HttpRefusal{400, QStringLiteral("Malformed request target")};
    const qsizetype q = m_request.target.indexOf('?');
    m_request.rawPath = q < 0 ? m_request.target : m_request.target.left(q);
    if (q >= 0)
        m_request.query = QUrlQuery(QString::fromUtf8(m_request.target.mid(q + 1)));
    // Split before decoding, so an encoded slash stays inside its segment: "/a%2Fb//c" gives "a/b"
    // and "c". Empty segments are dropped.
    for (const QByteArray& segment : m_request.rawPath.split('/'))
        if (QString decoded = QUrl::fromPercentEncoding(segment); !decoded.isEmpty())
            m_request.segments.append(std::move(decoded));

    const bool http10 = requestLine[2] == "HTTP/1.0";
    const QByteArray connection = m_request.header("connection").toLower();
    // HTTP/1.1 stays open unless told to close, HTTP/1.0 closes unless asked to stay open.
    m_keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");

    // Only a Content-Length tells this reader where a body ends; a chunked body would be taken for
    // the next request.
    if (!m_request.header("transfer-encoding").isEmpty())
        return HttpRefusal{411, QStringLiteral("Send the body with a Content-Length")};
    m_bodyLength = 0;
    if (m_request.headers.contains("content-length")) {
        const QByteArray text = m_request.header("content-length");
        // At most 15 digits always fit in 64 bits, so the conversion below cannot overflow. Signs,
        // inner spaces and an empty value are refused.
        bool ok = !text.isEmpty() && text.size() <= 15;
        for (char c : text)
            ok = ok && c >= '0' && c <= '9';
        if (!ok)
            return HttpRefusal{400, QStringLiteral("Malformed Content-Length")};
        m_bodyLength = text.toLongLong();
    }
    // Needs the method and segments, so it comes after they are parsed, yet before next() waits
    // for the body. Without a maxBody function the limit is 1 MiB; a body of exactly the limit
    // passes.
    const qsizetype limit = m_limits.maxBody ? m_limits.maxBody(m_request.method, m_request.segments) : 1 << 20;
    if (m_bodyLength > limit)
        return HttpRefusal{413, QStringLiteral("The request body is too large (at most %1 bytes)").arg(limit)};
    return std::nullopt;
}

} // namespace kestrova
