#pragma once
// What a screen reader finds, walking down the accessibility tree from the application object.
#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <functional>

// The entries of the list named `listName` that a screen reader finds under the application's
// windows, and the one it reads as selected (empty: none). No such list: no entries.
inline std::pair<QStringList, QString> accessibleListEntries(const QString& listName)
{
    std::pair<QStringList, QString> entries;
    const std::function<void(QAccessibleInterface*, bool)> walk = [&](QAccessibleInterface* node, bool inList) {
        if (!node || !node->isValid())
            return;
        if (inList && node->role() == QAccessible::ListItem) {
            entries.first << node->text(QAccessible::Name);
            if (node->state().selected)
                entries.second = node->text(QAccessible::Name);
        }
        const bool list = inList || (node->role() == QAccessible::List && node->text(QAccessible::Name) == listName);
        for (int index = 0; index < node->childCount(); ++index)
            walk(node->child(index), list);
    };
    walk(QAccessible::queryAccessibleInterface(qApp), false);
    return entries;
}
