#pragma once
#include "common/action_key.h"
#include "models/expense.h"
#include "models/input/expense_form_input.h"
#include "state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

struct ExpenseInitial {};
struct ExpenseLoading {};
struct ExpenseListRender {
    std::vector<Expense> expenses; // in the web service's order
};
struct ExpenseError {
    QString message;
};
struct ExpenseCreated {};

using ExpenseState = std::variant<ExpenseInitial, ExpenseLoading, ExpenseListRender, ExpenseError, ExpenseCreated>;

// Runs the expense requests of a screen and publishes their outcome. Every operation is guarded, so a
// screen may start one without awaiting it.
class ExpenseCubit : public Cubit<ExpenseState> {
public:
    ExpenseCubit() : Cubit(ExpenseInitial{}) {}

    // Loading, then the list. A failed request or an unreadable expense leaves the state at loading.
    QCoro::Task<> getExpense();
    // Loading, then created or the error. Creates when `input` has no id, updates otherwise. Saving
    // the same input again after a failure is a retry of the same save: the server stores it once.
    QCoro::Task<> createExpense(ExpenseFormInput input);
    // Deletes, then loads the list again; a failure publishes the error first.
    QCoro::Task<> deleteExpense(Expense expense);

private:
    QCoro::Task<> _loadExpenses();
    QCoro::Task<> _saveExpense(ExpenseFormInput input);
    QCoro::Task<> _deleteExpense(Expense expense);

    api::RetryKey m_saveKey;
    api::FirstTry<decltype(ExpenseFormInput::createdAt)> m_firstSave;
};
