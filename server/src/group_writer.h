#pragma once
// Writes that commit together. One thread runs the writes that are waiting one after the other
// in a single transaction (each its own savepoint, as its handler sets), commits once, and only
// then answers each of them: one flush to disk serves a whole group, and no write is answered
// before it is durable. A failed commit answers every write of its group with 503.
#include "http.h"

#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kestrova {

class GroupWriter {
public:
    GroupWriter();
    ~GroupWriter(); // answers the writes still waiting, then ends its thread

    // Queues the write; when too many wait already, answers 503 at once.
    void submit(std::function<HttpResponse()> write, HttpReply reply);

private:
    struct Waiting {
        std::function<HttpResponse()> write;
        HttpReply reply;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Waiting> m_waiting;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace kestrova
