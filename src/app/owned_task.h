#pragma once
// The one task guard of screens and controls: a task runs for a QObject owner, its continuation is
// dropped once the owner is gone, and a failure is logged and shown (one notice) instead of vanishing.
// The requests the task has sent so far that no other guard has claimed become the owner's: they are
// aborted when it goes (common/request_owner.h).
//
//     runFor(this, PinService().pinStatus(), [this](bool isSet) { _open("set-pin", isSet); });
//     runFor(this, _onEdit(expense));                  // a flow of the owner's own ...
//     const bool allowed = co_await whileAlive(this, _askForPin()); // ... awaits through whileAlive
//
// Await into a declaration, never inside an if or loop condition: GCC 12 frees the awaited
// task's frame too early there.
#include "common/logging.h"
#include "common/request_owner.h"
#include "services/api_v1/custom_interceptor.h"
#include "services/api_v1/reply.h"

#include <QPointer>
#include <QScopeGuard>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace tasks {

// Thrown by whileAlive when the owner died during the await; runFor ends the flow quietly.
struct OwnerGone {};

// Completes with the task's result, or its failure, while `owner` lives; once the owner is gone it
// ends the awaiting flow instead (a failure then is only logged).
template <typename T>
QCoro::Task<T> whileAlive(QObject* owner, QCoro::Task<T> task)
{
    api::claimRecentRequests(owner);
    QPointer<QObject> alive(owner);
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result = true;
        } else {
            result.emplace(co_await std::move(task));
        }
    } catch (const std::exception& error) {
        if (!alive && !api::isAbandoned(error))
            qCWarning(lcUi) << "failed after its owner closed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive)
        throw OwnerGone{};
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}

// Runs `cleanup` when the flow leaves the enclosing scope, however it leaves, while `owner` lives:
//     const auto idle = tasks::atExit(this, [this] { setBusy(false); });
template <typename Cleanup>
auto atExit(QObject* owner, Cleanup cleanup)
{
    return qScopeGuard([alive = QPointer<QObject>(owner), cleanup = std::move(cleanup)] {
        if (alive)
            cleanup();
    });
}

namespace detail {

inline void reportFailure(const QLoggingCategory& category, const std::exception& failure)
{
    qCWarning(category) << "task failed:" << failure.what();
    api::showFailure(failure);
}

template <typename T, typename Then>
QCoro::Task<> run(QPointer<QObject> owner, QCoro::Task<T> task, Then then, const QLoggingCategory& category)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (owner)
                then();
        } else {
            T result = co_await std::move(task);
            if (owner)
                then(std::move(result));
        }
    } catch (const OwnerGone&) {
    } catch (const std::exception& failure) {
        if (!api::isAbandoned(failure)) // its owner is gone: nobody to tell
            reportFailure(category, failure);
    }
}

struct Nothing {
    template <typename... Args>
    void operator()(Args&&...) const
    {}
};

} // namespace detail

// Runs `task` for `owner`; `then` gets its result only while the owner lives. A failure of either
// is logged to `category` and gets its one notice (a failed request has shown it already).
template <typename T, typename Then>
void runFor(QObject* owner, QCoro::Task<T> task, Then then, const QLoggingCategory& category = lcUi())
{
    api::claimRecentRequests(owner);
    detail::run(QPointer<QObject>(owner), std::move(task), std::move(then), category);
}

template <typename T>
void runFor(QObject* owner, QCoro::Task<T> task, const QLoggingCategory& category = lcUi())
{
    runFor(owner, std::move(task), detail::Nothing{}, category);
}

} // namespace tasks
