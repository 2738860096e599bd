/*
 * A bounded queue between the thread that makes a reply body and the one that sends it. write()
 * queues parts and wakes the reader; take() empties the queue, and unsent() reports what the
 * socket still holds, which lets a waiting write() go on. Both ends share one HttpParts and work
 * on it under its mutex. Either end may finish first: detach() makes later writes fail, and a
 * writer destroyed before end() marks the body as failed.
 */
#include "http_parts.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <algorithm>

namespace kestrova {

struct HttpParts {
    HttpParts(qint64 max, int waitMs) : maxUnsent(max), waitLeftMs(waitMs) {}

    // Under the mutex: tells the reader there is something to take, once until it takes it.
    void wakeReader()
    {
        if (wake && !wakePending) {
            wakePending = true;
            // Runs with the mutex held, and QMutex is not recursive by default: a callback that
            // called take() directly would deadlock, so it has to post the work.
            wake();
        }
    }

    const qint64 maxUnsent;
    qint64 waitLeftMs; // of the writer's waits for room, in all
    QMutex mutex;
    QWaitCondition room;
    QList<QByteArray> queued;
    qint64 queuedBytes = 0;
    qint64 unsentBytes = 0; // taken by the reader, not yet sent
    HttpBodyReader::Maker maker = HttpBodyReader::Maker::Writing;
    bool readerGone = false;
    std::function<void()> wake;
    bool wakePending = false;
};

void HttpBodyReader::attach(std::function<void()> wake)
{
    QMutexLocker lock(&m_parts->mutex);
    m_parts->wake = std::move(wake);
    if (!m_parts->queued.isEmpty() || m_parts->maker != Maker::Writing)
        m_parts->wakeReader();
}

void HttpBodyReader::detach()
{
    QMutexLocker lock(&m_parts->mutex);
    m_parts->readerGone = true;
    m_parts->wake = nullptr;
    m_parts->queued.clear();
    m_parts->room.wakeAll();
}

HttpBodyReader::Taken HttpBodyReader::take()
{
    QMutexLocker lock(&m_parts->mutex);
    m_parts->wakePending = false;
    // Taking parts makes no room: their bytes move from queued to unsent, and the sum write()
    // checks stays the same until unsent() lowers it.
    m_parts->unsentBytes += m_parts->queuedBytes;
    m_parts->queuedBytes = 0;
    return {std::exchange(m_parts->queued, {}), m_parts->maker};
}

void HttpBodyReader::unsent(qint64 bytes)
{
    QMutexLocker lock(&m_parts->mutex);
    m_parts->unsentBytes = bytes;
    if (m_parts->queuedBytes + bytes <= m_parts->maxUnsent)
        m_parts->room.wakeAll();
}

HttpBodyWriter::HttpBodyWriter(qint64 maxUnsentBytes, int maxWaitMs)
    : m_parts(std::make_shared<HttpParts>(maxUnsentBytes, maxWaitMs))
    , m_reader(std::make_shared<HttpBodyReader>(m_parts))
{}

HttpBodyWriter::~HttpBodyWriter()
{
    QMutexLocker lock(&m_parts->mutex);
    if (m_parts->maker == HttpBodyReader::Maker::Writing) {
        m_parts->maker = HttpBodyReader::Maker::Failed;
        m_parts->wakeReader();
    }
}

bool HttpBodyWriter::write(QByteArray part)
{
    QMutexLocker lock(&m_parts->mutex);
    // The new part is not counted: with a bound of 4 MiB and 3 MiB outstanding, a 5 MiB part goes
    // in at once and the next write waits.
    while (!m_parts->readerGone && m_parts->waitLeftMs > 0
           && m_parts->queuedBytes + m_parts->unsentBytes > m_parts->maxUnsent) {
        QElapsedTimer waited;
        waited.start();
        m_parts->room.wait(&m_parts->mutex, QDeadlineTimer(m_parts->waitLeftMs));
        // Counts at least 1 ms, so very short waits also use up the budget; once it is spent,
        // later writes queue without waiting.
        m_parts->waitLeftMs -= std::max<qint64>(1, waited.elapsed());
    }
    if (m_parts->readerGone)
        return false;
    if (part.isEmpty())
        return true; // an empty chunk would end the body
    m_parts->queuedBytes += part.size();
    m_parts->queued.append(std::move(part));
    m_parts->wakeReader();
    return true;
}

void HttpBodyWriter::end()
{
    QMutexLocker lock(&m_parts->mutex);
    m_parts->maker = HttpBodyReader::Maker::Ended;
    m_parts->wakeReader();
}

} // namespace kestrova
