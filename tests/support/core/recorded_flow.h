#pragma once
#include "services/api_v1/reply.h"

#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// How a flow of requests ended, for a test to read.
struct FlowOutcome {
    bool ended = false;
    bool continued = false; // it ran past its last request
    std::optional<api::RequestFailure> failure;
};

// Asks the web service for each path in turn, then marks the outcome continued.
QCoro::Task<> askInTurn(QStringList paths, FlowOutcome& outcome);

// Runs a flow to its end and records how it ended.
QCoro::Task<> record(QCoro::Task<> flow, FlowOutcome& outcome);

// Both: the requests go out at once and the outcome tells how they ended.
inline void startAsking(QStringList paths, FlowOutcome& outcome)
{
    record(askInTurn(std::move(paths), outcome), outcome);
}
