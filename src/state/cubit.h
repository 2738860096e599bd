#pragma once
#include "common/logging.h"
#include "common/request_owner.h"
#include "common/state_holder.h"
#include "services/api_v1/custom_interceptor.h"
#include "services/api_v1/reply.h"

#include <exception>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>
#include <variant>

// What an awaited step of a holder came to: its value, or the failure it ended with.
template <typename T>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr failure;
    // The failure as thrown; `failure` keeps it alive (the runtime hands out the thrown object, no copy).
    const std::exception* error = nullptr;

    explicit operator bool() const { return value.has_value(); }
};

// Ends a holder's operation quietly once the holder is gone.
struct HolderGone {};

// A feature's state holder. Its operations run through `guarded`: a failure is logged, gets the one
// notice it has not shown yet, and publishes the holder's error state; an operation whose holder is
// gone ends without touching it, its requests aborted. Screens draw error states and never show a
// second notice for them.
template <typename State>
class Cubit : public StateHolder<State> {
public:
    using StateHolder<State>::StateHolder;

    // The error state a failure publishes, or none to keep the current state.
    using FailureState = std::function<std::optional<State>(const std::exception&)>;

protected:
    // Runs `operation`; `what` names it in the log. A failure not shown yet is shown in `words`, when
    // given, else in its own.
    QCoro::Task<> guarded(const char* what, QCoro::Task<> operation, FailureState failed = {},
                          std::optional<QString> words = std::nullopt)
    {
        api::claimRecentRequests(m_requestOwner.get()); // those `operation` has sent so far
        std::optional<Outcome<void>> outcome;
        try {
            outcome = co_await attempt(std::move(operation));
        } catch (const HolderGone&) {
            co_return;
        }
        if (*outcome)
            co_return;
        qCWarning(lcState) << what << "failed:" << outcome->error->what();
        api::showFailure(*outcome->error, words);
        if (failed)
            if (std::optional<State> state = failed(*outcome->error))
                this->publish(std::move(*state));
    }

    // The task's outcome as a value, for an operation that reads its failures. Once the holder is
    // gone it ends the operation instead (HolderGone; a failure then is only logged).
    template <typename T>
    QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task)
    {
        const auto alive = this->liveness();
        Outcome<T> outcome;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                outcome.value.emplace();
            } else {
                outcome.value.emplace(co_await std::move(task));
            }
        } catch (const std::exception& error) {
            outcome.failure = std::current_exception();
            outcome.error = &error;
        }
        if (alive.expired()) {
            if (outcome.error)
                qCWarning(lcState) << "failed after its holder closed:" << outcome.error->what();
            throw HolderGone{};
        }
        co_return outcome;
    }

    // The task's result while the holder lives; its failure is the operation's failure.
    template <typename T>
    QCoro::Task<T> whileAlive(QCoro::Task<T> task)
    {
        Outcome<T> outcome = co_await attempt(std::move(task));
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*outcome.value);
    }

private:
    // Owns the requests of the holder's operations: they are aborted when the holder goes.
    std::unique_ptr<QObject> m_requestOwner = std::make_unique<QObject>();
};
