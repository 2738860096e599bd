#pragma once
#include "common/action_key.h"
#include "common/cubit.h"
#include "models/expense.h"
#include "models/input/expense_form_input.h"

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

// Runs the expense requests of a screen and publishes their outcome. Every operation catches its
// failures (each with its one notice), so a screen may start one without awaiting it.
class ExpenseCubit : public Cubit<ExpenseState> {
public:
    ExpenseCubit() : Cubit(ExpenseInitial{}) {}

    // Loading, then the list; "Failed to get expenses" for a refused reply. A failed request or an
    // unreadable expense leaves the state at loading.
    QCoro::Task<> getExpense();
    // Loading, then created or the error. Creates when `input` has no id, updates otherwise. Saving
    // the same input again after a failure is a retry of the same save: the server stores it once.
    QCoro::Task<> createExpense(ExpenseFormInput input);
    // Deletes, then loads the list again; a failure publishes the error first.
    QCoro::Task<> deleteExpense(Expense expense);

private:
    api::RetryKey m_saveKey;
    api::FirstTry<decltype(ExpenseFormInput::createdAt)> m_firstSave;
};
