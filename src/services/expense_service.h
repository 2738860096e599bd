#pragma once
#include "common/action_key.h"
#include "models/input/expense_form_input.h"
#include "services/api_v1/reply.h"

#include <QString>
#include <qcoro/qcorotask.h>

// The shop's expenses on the web service. Each operation fails with api::RequestFailure
// after the error hook has shown its notice.
class ExpenseService {
public:
    // GET "/expense/all": "allExpense" holds the expenses.
    QCoro::Task<api::Reply> getAllExpense();
    // GET "/expense/<id>": "expense" holds the one expense.
    QCoro::Task<api::Reply> getExpenseById(QString id);
    // POST "/add/expense"; `key` when the request retries an earlier one.
    QCoro::Task<api::Reply> createExpense(ExpenseFormInput input, std::optional<api::ActionKey> key = std::nullopt);
    // PUT "/update/expense/<input.id>"; `key` when the request retries an earlier one.
    QCoro::Task<api::Reply> updateExpense(ExpenseFormInput input, std::optional<api::ActionKey> key = std::nullopt);
    // DELETE "/del/expense/<id>".
    QCoro::Task<api::Reply> deleteExpense(QString id);
};
