#pragma once
#include <functional>

// Processes events until `done` holds or `milliseconds` pass; returns whether it holds.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000);

// Delivers what is already posted: queued calls (QCoro resumes a signal await through one) and
// deferred deletes. After it, the continuation of an awaited signal that was emitted has run.
void deliverPostedEvents();

// Delivers what is already posted, then waits until every request the client has sent has had its
// reply read. After it, a request that an earlier action sends has reached its server, so a test
// can tell that none was sent.
bool waitUntilRepliesRead(int milliseconds = 10000);
