/*
 * Builds a menu with two entries, each handed its callback, and pops it up at a row of the view.
 */
#include "controls/row_actions_menu.h"

#include "app/theme.h"
#include "controls/coloured_menu_entry.h"

#include <QAbstractItemView>
#include <QMenu>

void showRowActionsMenu(QAbstractItemView* view, const QModelIndex& index, std::function<void()> onEdit,
                        std::function<void()> onDelete)
{
    auto* menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("rowActionsMenu"));
    // popup() returns at once, so the menu has to outlive this function.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addColouredMenuEntry(menu, QStringLiteral("Edit"), Qt::black, std::move(onEdit));
    addColouredMenuEntry(menu, QStringLiteral("Delete"), theme::errorRed, std::move(onDelete));
    const QRect row = view->visualRect(index);
    // visualRect() is in viewport coordinates, so the viewport does the mapping. The point is the
    // middle of the row's lower edge.
    menu->popup(view->viewport()->mapToGlobal(QPoint(row.center().x(), row.bottom())));
}
