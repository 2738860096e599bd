/*
 * Puts a styled button into a menu by way of a widget action. The button's click only triggers the
 * action, so `onChosen` hangs on one signal however the entry is chosen.
 */
#include "controls/coloured_menu_entry.h"

#include "app/text_style.h"

#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

void addColouredMenuEntry(QMenu* menu, const QString& title, const QColor& colour, std::function<void()> onChosen)
{
    auto* button = new QPushButton(title);
    button->setAccessibleName(title);
    button->setFlat(true);
    button->setFont(TextStyle{.size = 16}.font());
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; padding: 8px 24px; border: none; }"
                                         "QPushButton:hover { background: #EEEEEE; }")
                              .arg(colour.name()));
    auto* action = new QWidgetAction(menu);
    action->setText(title);
    // The action takes over the button, and the menu owns the action, so both go with the menu.
    action->setDefaultWidget(button);
    menu->addAction(action);
    QObject::connect(action, &QAction::triggered, menu, [onChosen = std::move(onChosen)] { onChosen(); });
    QObject::connect(button, &QPushButton::clicked, menu, [menu, action] {
        // Closed first, so that `onChosen` does not run under an open popup.
        menu->close();
        action->trigger();
    });
}
