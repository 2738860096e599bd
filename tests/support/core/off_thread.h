#pragma once
// Blocking work on a thread of its own while this thread handles its events (a fake printer's, say).
#include "support/core/wait_until.h"

#include <QThread>
#include <memory>
#include <optional>

// Runs `work` on a new thread, handling this thread's events until it ends, and gives its result. A new
// thread each time: nothing a library keeps per thread lingers from an earlier call.
template <typename Work>
auto resultOffThread(Work work) -> decltype(work())
{
    std::optional<decltype(work())> result;
    const std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
    thread->start();
    waitUntil([&] { return thread->isFinished(); }, 60'000);
    thread->wait();
    return *result;
}
