#pragma once
#include <functional>

class QAbstractItemView;
class QModelIndex;

// The "Edit"/"Delete" menu of a long-pressed row, under that row; it deletes itself once closed.
// Object name "rowActionsMenu".
void showRowActionsMenu(QAbstractItemView* view, const QModelIndex& index, std::function<void()> onEdit,
                        std::function<void()> onDelete);
