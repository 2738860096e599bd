/*
 * Describes a combo box to assistive technology by adding to Qt's plain widget interface a
 * combined name, an expanded state, a single child and a toggle action. Nothing is cached: each
 * answer is read from the live box.
 */
#include "controls/labelled_combo_box_accessible.h"

#include <QAbstractItemView>
#include <QComboBox>

LabelledComboBoxAccessible::LabelledComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox)
{}

QComboBox* LabelledComboBoxAccessible::box() const
{
    // The cast holds because the constructor accepts only a QComboBox.
    return static_cast<QComboBox*>(widget());
}

QString LabelledComboBoxAccessible::text(QAccessible::Text kind) const
{
    // Without a chosen index there is no entry, even if an editable box holds typed text.
    const QString entry = box()->currentIndex() < 0 ? QString() : box()->currentText();
    if (kind == QAccessible::Value)
        return entry;
    const QString label = QAccessibleWidget::text(kind);
    // Qt's own name may already be the entry; the comparison keeps "Cash" from being read as
    // "Cash: Cash".
    if (kind != QAccessible::Name || entry.isEmpty() || entry == label)
        return label;
    return label.isEmpty() ? entry : label + QStringLiteral(": ") + entry;
}

QAccessible::State LabelledComboBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = box()->view()->isVisible();
    return state;
}

int LabelledComboBoxAccessible::childCount() const
{
    return 1;
}

QAccessibleInterface* LabelledComboBoxAccessible::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
}

int LabelledComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Must agree with child(): the list is index 0 and anything else is no child.
    return child && child->object() == box()->view() ? 0 : -1;
}

QStringList LabelledComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void LabelledComboBoxAccessible::doAction(const QString& action)
{
    // Both actions toggle the list; unknown ones are ignored.
    if (action != showMenuAction() && action != pressAction())
        return;
    if (box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}
