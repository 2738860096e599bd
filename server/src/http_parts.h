#pragma once
// A reply body sent while it is still being made, in parts (HTTP/1.1 chunked transfer coding).
// The maker keeps the writer on its own thread and answers the request with a reply that carries
// the reader: the head goes out at once, each part as it comes. The writer waits while more than
// a bound waits unsent, so a long body does not sit whole in memory; but for a limited time in all,
// so that a client that stops reading does not hold the maker's thread (the rest then waits in
// memory, as a whole reply would). A writer left without end() cuts the connection, so the client
// never takes part of a body for the whole.
#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

namespace kestrova {

struct HttpParts;

// The connection's end.
class HttpBodyReader {
public:
    enum class Maker { Writing, Ended, Failed };
    struct Taken {
        QList<QByteArray> parts;
        Maker maker;
    };

    explicit HttpBodyReader(std::shared_ptr<HttpParts> parts) : m_parts(std::move(parts)) {}
    ~HttpBodyReader() { detach(); }
    HttpBodyReader(const HttpBodyReader&) = delete;
    HttpBodyReader& operator=(const HttpBodyReader&) = delete;

    // `wake` is called from the maker's thread when parts or the end are there to take; at once
    // when they already are.
    void attach(std::function<void()> wake);
    void detach(); // nothing more is read: the writer stops waiting and its writes fail
    Taken take(); // the parts come so far, in order, and where the maker stands
    void unsent(qint64 bytes); // what the socket still holds of the parts taken

private:
    std::shared_ptr<HttpParts> m_parts;
};

// The maker's end.
class HttpBodyWriter {
public:
    explicit HttpBodyWriter(qint64 maxUnsentBytes = 4 * 1024 * 1024, int maxWaitMs = 2000);
    ~HttpBodyWriter(); // not ended: the body is cut, and with it the connection
    HttpBodyWriter(const HttpBodyWriter&) = delete;
    HttpBodyWriter& operator=(const HttpBodyWriter&) = delete;

    // The end to put in the reply, given once: a reply dropped unsent drops it, and the writes fail.
    std::shared_ptr<HttpBodyReader> reader() { return std::move(m_reader); }
    // Adds a part, after waiting while too much is unsent; false when the connection is gone.
    bool write(QByteArray part);
    void end(); // the body is whole

private:
    std::shared_ptr<HttpParts> m_parts;
    std::shared_ptr<HttpBodyReader> m_reader;
};

} // namespace kestrova
