#pragma once
#include "app/screen.h"
#include "models/input/expense_form_input.h"
#include "state/expense_cubit.h"

#include <optional>
#include <qcoro/qcorotask.h>

class CustomDropDownField;
class CustomTextField;
class Form;

// The expense editor: a new expense, or with an id the expense loaded from the web service.
// Closes with true after a successful save.
class CreateExpensePage : public Screen {
    Q_OBJECT
public:
    explicit CreateExpensePage(std::optional<QString> id = std::nullopt, QWidget* parent = nullptr);
    ~CreateExpensePage() override;

private:
    void _loadExpense(QString id);
    void _showFormInput();
    void _onTapSave();
    void _onState(const ExpenseState& state);

    ExpenseCubit m_cubit;
    ExpenseFormInput m_formInput;
    Form* m_form;
    CustomTextField* m_header;
    CustomTextField* m_amount;
    CustomTextField* m_description;
    CustomDropDownField* m_modeOfPayment;
};
