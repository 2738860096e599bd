#include "state/expense_cubit.h"

#include "services/expense_service.h"

namespace {

// A refused save or delete shows the web service's words on the screen too.
std::optional<ExpenseState> refusal(const std::exception& failure)
{
    return ExpenseError{api::messageOf(failure)};
}

} // namespace

QCoro::Task<> ExpenseCubit::getExpense()
{
    publish(ExpenseLoading{});
    return guarded("expense list", _loadExpenses());
}

QCoro::Task<> ExpenseCubit::_loadExpenses()
{
    const api::Reply reply = co_await whileAlive(ExpenseService().getAllExpense());
    const api::json& body = models::requireObject(reply.body, "the expense list");
    publish(ExpenseListRender{readExpenseList(body.value("allExpense", api::json()))});
}

QCoro::Task<> ExpenseCubit::createExpense(ExpenseFormInput input)
{
    publish(ExpenseLoading{});
    return guarded("expense save", _saveExpense(std::move(input)), refusal);
}

QCoro::Task<> ExpenseCubit::_saveExpense(ExpenseFormInput input)
{
    ExpenseService service;
    api::json form = input.toMap();
    form.erase("createdAt"); // the moment of pressing Save: a retry of the same form differs only there
    const api::ActionKey key = m_saveKey.keyFor(input.id.value_or(QString()), form);
    input.createdAt = m_firstSave.under(key, input.createdAt);
    auto request = input.id ? service.updateExpense(input, key) : service.createExpense(input, key);
    co_await whileAlive(std::move(request));
    m_saveKey.succeeded();
    publish(ExpenseCreated{});
}

QCoro::Task<> ExpenseCubit::deleteExpense(Expense expense)
{
    const auto alive = liveness();
    co_await guarded("expense deletion", _deleteExpense(std::move(expense)), refusal);
    if (!alive.expired())
        co_await getExpense(); // after a failure too: the list shows what the web service holds
}

QCoro::Task<> ExpenseCubit::_deleteExpense(Expense expense)
{
    co_await whileAlive(ExpenseService().deleteExpense(expense.id.value_or(QStringLiteral("null"))));
}
