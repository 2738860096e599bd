/*
 * Builds a push button that looks like a menu row.
 */
#include "controls/share_entry_button.h"

QPushButton* shareEntryButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setFlat(true);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // one.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; font-size: 16px; padding: 12px 16px; }"));
    return button;
}
