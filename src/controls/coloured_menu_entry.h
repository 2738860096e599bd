#pragma once
#include <QColor>
#include <QString>
#include <functional>

class QMenu;

// Adds an entry drawn in its own colour (a red "Delete"). The entry is an action with the title
// as its text: a click on it closes the menu and triggers the action, which calls `onChosen`.
void addColouredMenuEntry(QMenu* menu, const QString& title, const QColor& colour, std::function<void()> onChosen);
