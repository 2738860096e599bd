/*
 * Turns each expense operation into one request through a temporary ApiV1Service and returns the
 * reply as it came, leaving its body to the caller. Ids are percent-encoded before they join a
 * path, and parameters are taken by value so that the coroutine frame owns them while it is
 * suspended.
 */
#include "services/expense_service.h"

#include "services/api_v1/api_v1_service.h"

QCoro::Task<api::Reply> ExpenseService::getAllExpense()
{
    co_return co_await ApiV1Service().getRequest(QStringLiteral("/expense/all"));
}

QCoro::Task<api::Reply> ExpenseService::getExpenseById(QString id)
{
    co_return co_await ApiV1Service().getRequest(QStringLiteral("/expense/") + api::pathSegment(id));
}

QCoro::Task<api::Reply> ExpenseService::createExpense(ExpenseFormInput input, std::optional<api::ActionKey> key)
{
    co_return co_await ApiV1Service().postRequest(QStringLiteral("/add/expense"), input.toMap(), std::nullopt,
                                                  std::move(key));
}

QCoro::Task<api::Reply> ExpenseService::updateExpense(ExpenseFormInput input, std::optional<api::ActionKey> key)
{
    // An input without an id goes to "/update/expense/null".
    const QString id = input.id.value_or(QStringLiteral("null"));
    co_return co_await ApiV1Service().putRequest(QStringLiteral("/update/expense/") + api::pathSegment(id),
                                                 input.toMap(), std::nullopt, std::move(key));
}

QCoro::Task<api::Reply> ExpenseService::deleteExpense(QString id)
{
    // Awaiting within the full expression keeps the temporary service alive until the reply is in.
    co_return co_await ApiV1Service().deleteRequest(QStringLiteral("/del/expense/") + api::pathSegment(id));
}
