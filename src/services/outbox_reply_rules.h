#pragma once
#include <exception>

// Whether a failed Save may be kept for later: only when no reply came at all. An answer of the
// web service (a 4xx with its message, a 5xx) is its word on this order and is shown instead.
bool offeredForOutbox(const std::exception& failure);

// What one background send of a waiting order came to.
enum class SendOutcome {
    sent, // stored (or stored before: the same key gets the first reply)
    tryLater, // no answer, or the web service could not answer (5xx): the order stays first in line
    refused, // a 4xx with the web service's words: marked, and the next order goes on
    sessionRefused, // 401: nothing more is sent until the next sign-in
};
SendOutcome sendOutcomeOf(const std::exception& failure);
