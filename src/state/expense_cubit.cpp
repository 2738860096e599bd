#include "state/expense_cubit.h"

#include "conventions/json_text.h"
#include "services/expense_service.h"

#include <QDebug>

namespace {

// The failure's "message" when its reply carries one, else its description.
QString saveFailureText(const std::exception& failure)
{
    if (const auto* request = dynamic_cast<const api::RequestFailure*>(&failure); request && request->reply()) {
        const api::json& body = request->reply()->body;
        if (body.is_object() && body.contains("message") && !body["message"].is_null())
            return conventions::jsonText(body["message"]);
    }
    return api::failureText(failure);
}

// A failure with no reply at all (the connection dropped, a time-out) has been told by the error
// hook in the same words: the screen shows no second notice for it.
ExpenseError saveError(const std::exception& failure)
{
    const auto* request = dynamic_cast<const api::RequestFailure*>(&failure);
    return ExpenseError{saveFailureText(failure), request && !request->reply()};
}

} // namespace

QCoro::Task<> ExpenseCubit::getExpense()
{
    const auto alive = liveness();
    publish(ExpenseLoading{});
    try {
        const api::Reply reply = co_await ExpenseService().getAllExpense();
        if (alive.expired())
            co_return;
        if (reply.status() < 301) {
            const api::json& body = models::requireObject(reply.body, "the expense list");
            publish(ExpenseListRender{readExpenseList(body.value("allExpense", api::json()))});
        } else {
            publish(ExpenseError{QStringLiteral("Failed to get expenses")});
        }
    } catch (const std::exception& failure) {
        qDebug() << "expenses not loaded:" << failure.what();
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
        auto request = input.id ? service.updateExpense(input, key) : service.createExpense(input, key);
        const api::Reply reply = co_await std::move(request);
        if (alive.expired() || publishRefusal(reply))
            co_return;
    } catch (const std::exception& failure) {
        if (!alive.expired())
            publish(saveError(failure));
        co_return;
    }
    m_saveKey.succeeded();
    publish(ExpenseCreated{});
}

QCoro::Task<> ExpenseCubit::deleteExpense(Expense expense)
{
    const auto alive = liveness();
    try {
        const api::Reply reply = co_await ExpenseService().deleteExpense(expense.id.value_or(QStringLiteral("null")));
        if (alive.expired() || publishRefusal(reply))
            co_return;
    } catch (const std::exception& failure) {
        if (alive.expired())
            co_return;
        publish(ExpenseError{api::failureText(failure)});
    }
    co_await getExpense();
}

bool ExpenseCubit::publishRefusal(const api::Reply& reply)
{
    if (reply.status() <= 300)
        return false;
    publish(ExpenseError{conventions::jsonText(reply.body, "message")});
    return true;
}
