#pragma once
#include "app/screen.h"
#include "controls/text_controller.h"
#include "state/expense_cubit.h"

#include <optional>
#include <qcoro/qcorotask.h>

class QGridLayout;
class QStackedLayout;

// The shop's expenses as a two-column grid of cards, with "+" for a new one. Editing and
// deleting pass the PIN guard first.
class ExpensePage : public Screen {
    Q_OBJECT
public:
    explicit ExpensePage(QWidget* parent = nullptr);
    ~ExpensePage() override;

private:
    void _render(const ExpenseState& state);
    QCoro::Task<> _onEdit(Expense expense);
    QCoro::Task<> _onDelete(Expense expense);
    // Opens the editor (with an id: for that expense) and reloads the list when it closes.
    QCoro::Task<> _openEditor(std::optional<QString> id);
    // True when the action may go on. A refused PIN also leaves this screen with "Incorrect pin".
    QCoro::Task<bool> _showPinDialog();

    ExpenseCubit m_cubit;
    TextController m_pinEntry;
    QStackedLayout* m_body;
    QGridLayout* m_grid;
};
