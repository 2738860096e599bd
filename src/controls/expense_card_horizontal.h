#pragma once
#include "models/expense.h"

#include <QFrame>
#include <functional>

class QMenu;

// One expense in the list: header, local date, UTC time of day, amount, mode of payment and
// description, with an "Edit"/"Delete" menu at the top right.
class ExpenseCardHorizontal : public QFrame {
    Q_OBJECT
public:
    ExpenseCardHorizontal(const Expense& expense, std::function<void()> onDelete, std::function<void()> onEdit,
                          QWidget* parent = nullptr);

private:
    QMenu* buildMenu();

    std::function<void()> m_onDelete;
    std::function<void()> m_onEdit;
};
