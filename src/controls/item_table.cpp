/*
 * Gives tables a shared set-up, fills their rows with text and builds the button strip for a row.
 * The functions keep no state; the caller owns the table and decides when rows are added or
 * redrawn.
 */
#include "controls/item_table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace item_table {

void setUp(QTableWidget& table, const QString& objectName, const QString& accessibleName, const QStringList& headings,
           int minimumWidth)
{
    table.setObjectName(objectName);
    table.setAccessibleName(accessibleName);
    table.setColumnCount(int(headings.size()));
    table.setHorizontalHeaderLabels(headings);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.verticalHeader()->hide();
    table.horizontalHeader()->setStretchLastSection(true);
    table.setMinimumWidth(minimumWidth);
}

void setCells(QTableWidget& table, int row, const QStringList& cells)
{
    // The row must already exist, as only cells are added here. A cell set before is replaced by
    // the new item, which the table owns.
    for (int column = 0; column < cells.size(); ++column)
        table.setItem(row, column, new QTableWidgetItem(cells[column]));
}

QWidget* actionButtons(QObject* context, const std::vector<Action>& actions)
{
    // Returned without a parent, so the caller must put it into a table or otherwise take
    // ownership.
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(2, 0, 2, 0);
    for (const auto& [text, act] : actions) {
        auto* button = new QPushButton(text, buttons);
        button->setAccessibleName(text);
        row->addWidget(button);
        // The queued call is addressed to `context`, so it still runs if the button has been
        // deleted in the meantime.
        QObject::connect(button, &QPushButton::clicked, context, act, Qt::QueuedConnection);
    }
    return buttons;
}

} // namespace item_table
