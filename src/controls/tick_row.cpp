/*
 * Styles a check box through a style sheet, with a bordered 18 px square that fills with the
 * accent colour when ticked, and gives assistive tools its title as the name.
 */
#include "controls/tick_row.h"

#include "app/theme.h"

TickRow::TickRow(const QString& title, QWidget* parent) : QCheckBox(title, parent)
{
    setAccessibleName(title);
    setStyleSheet(QStringLiteral("QCheckBox { font-size: 16px; padding: 6px; }"
                                 "QCheckBox::indicator { width: 18px; height: 18px; border: 1px solid black; }"
                                 "QCheckBox::indicator:checked { background: %1; }")
                      .arg(theme::accent.name()));
}

#include "moc_tick_row.cpp"
