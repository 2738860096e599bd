#include "state/expense_cubit.h"

#include "common/logging.h"
#include "services/api_v1/custom_interceptor.h"
#include "services/expense_service.h"

QCoro::Task<> ExpenseCubit::getExpense()
{
    const auto alive = liveness();
    publish(ExpenseLoading{});
    try {
        const api::Reply reply = co_await ExpenseService().getAllExpense();
        if (alive.expired())
            co_return;
        if (api::succeeded(reply)) {
            const api::json& body = models::requireObject(reply.body, "the expense list");
            publish(ExpenseListRender{readExpenseList(body.value("allExpense", api::json()))});
        } else {
            publish(ExpenseError{QStringLiteral("Failed to get expenses")});
        }
    } catch (const std::exception& failure) {
        qCWarning(lcState) << "expenses not loaded:" << failure.what();
        api::showFailure(failure);
    }
}

QCoro::Task<> ExpenseCubit::createExpense(ExpenseFormInput input)
{
    const auto alive = liveness();
    publish(ExpenseLoading{});
    try {
        ExpenseService service;
        api::json form = input.toMap();
        form.erase("createdAt"); // the moment of pressing Save: a retry of the same form differs only there
        const api::ActionKey key = m_saveKey.keyFor(input.id.value_or(QString()), form);
        input.createdAt = m_firstSave.under(key, input.createdAt);
        auto request = input.id ? service.updateExpense(input, key) : service.createExpense(input, key);
        api::requireSuccess(co_await std::move(request));
    } catch (const std::exception& failure) {
        api::showFailure(failure);
        if (!alive.expired())
            publish(ExpenseError{api::messageOf(failure)});
        co_return;
    }
    if (alive.expired())
        co_return;
    m_saveKey.succeeded();
    publish(ExpenseCreated{});
}

QCoro::Task<> ExpenseCubit::deleteExpense(Expense expense)
{
    const auto alive = liveness();
    try {
        api::requireSuccess(co_await ExpenseService().deleteExpense(expense.id.value_or(QStringLiteral("null"))));
    } catch (const std::exception& failure) {
        api::showFailure(failure);
        if (alive.expired())
            co_return;
        publish(ExpenseError{api::messageOf(failure)});
    }
    if (!alive.expired())
        co_await getExpense();
}
