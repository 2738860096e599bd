/*
 * Swaps a combo box's item delegate and extends its style sheet with rules for the open list.
 */
#include "controls/readable_drop_down.h"

#include "app/theme.h"

#include <QComboBox>
#include <QStyledItemDelegate>

void makeListReadable(QComboBox* box)
{
    box->setItemDelegate(new QStyledItemDelegate(box));
    // Appending keeps the box's own rules; a sheet set on the box later would replace these. The
    // colour is filled into the new text alone, so a "%1" in the old sheet stays untouched.
    box->setStyleSheet(box->styleSheet()
                       + QStringLiteral("QComboBox QAbstractItemView { background: white; color: black;"
                                        " selection-background-color: %1; selection-color: white; }"
                                        "QComboBox QAbstractItemView::item { padding: 4px 8px; }")
                             .arg(theme::accent.name()));
}
