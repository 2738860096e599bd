/*
 * Collects writes from many callers and commits them in groups on one thread, so that a group
 * shares a single commit. submit queues a write with its reply; run takes up to kMaxGroup in
 * arrival order and replies only after the commit, so no success is reported for unsaved data. An
 * exception from one write fails its whole group.
 */
#include "group_writer.h"

#include "api.h"
#include "db.h"
#include "logging.h"

namespace kestrova {

namespace {
constexpr size_t kMaxWaiting = 1024;
constexpr size_t kMaxGroup = 256;
} // namespace

GroupWriter::GroupWriter() : m_thread(QThread::create([this] { run(); }))
{
    m_thread->start();
}

GroupWriter::~GroupWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread->wait();
}

void GroupWriter::submit(std::function<HttpResponse()> write, HttpReply reply)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_stopping || m_waiting.size() >= kMaxWaiting) {
            // Released first so that the reply does not run under the mutex.
            lock.unlock();
            return reply(errorReply(503, QStringLiteral("Too many writes are waiting; try again in a moment")));
        }
        m_waiting.push_back({std::move(write), std::move(reply)});
    }
    m_wake.notify_one();
}

void GroupWriter::run()
{
    for (;;) {
        std::vector<Waiting> group;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            // An empty queue here means stopping; writes still queued at shutdown are done first.
            if (m_waiting.empty())
                break;
            while (!m_waiting.empty() && group.size() < kMaxGroup) {
                group.push_back(std::move(m_waiting.front()));
                m_waiting.pop_front();
            }
        }
        std::vector<HttpResponse> answers;
        answers.reserve(group.size());
        try {
            WriteTx tx;
            for (Waiting& waiting : group)
                answers.push_back(waiting.write());
            tx.commit();
        } catch (const std::exception& e) {
            qCWarning(lcDb, "a group of %d writes was not committed: %s", int(group.size()), e.what());
            // Replaces answers already collected, since their writes were not committed either.
            answers.assign(group.size(),
                           errorReply(503, QStringLiteral("The database is not available; nothing was saved")));
        }
        for (size_t i = 0; i < group.size(); ++i)
            group[i].reply(std::move(answers[i]));
    }
    Db::closeCurrent();
}

} // namespace kestrova
