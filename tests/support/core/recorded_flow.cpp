/*
 * Awaits requests one after another and notes the end: an api::RequestFailure skips `continued`
 * but still sets `ended`, while any other exception leaves `ended` false.
 */
#include "support/core/recorded_flow.h"

#include "services/api_v1/api_v1_service.h"

QCoro::Task<> askInTurn(QStringList paths, FlowOutcome& outcome)
{
    for (const QString& path : paths)
        co_await ApiV1Service().getRequest(path);
    outcome.continued = true;
}

QCoro::Task<> record(QCoro::Task<> flow, FlowOutcome& outcome)
{
    try {
        co_await std::move(flow);
    } catch (const api::RequestFailure& failure) {
        outcome.failure = failure;
    }
    outcome.ended = true;
}
