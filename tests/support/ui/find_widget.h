#pragma once
// Finds widgets the way a user or a screen reader does: by the words they carry.
#include <QApplication>
#include <QDialog>
#include <QWidget>

// The first widget of type T whose accessible name is `name`, under `root`, or
// in any top-level window when `root` is null; null when there is none.
template <class T = QWidget>
T* findByAccessibleName(const QString& name, const QWidget* root = nullptr)
{
    const QWidgetList roots = root ? QWidgetList{const_cast<QWidget*>(root)} : QApplication::topLevelWidgets();
    for (QWidget* top : roots) {
        if (auto* self = qobject_cast<T*>(top); self && self->accessibleName() == name)
            return self;
        for (T* child : top->findChildren<T*>())
            if (child->accessibleName() == name)
                return child;
    }
    return nullptr;
}

// The visible top-level window of type T with the object name `objectName` (a dialog, say).
template <class T = QWidget>
T* findWindow(const QString& objectName)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(top); window && window->isVisible() && window->objectName() == objectName)
            return window;
    return nullptr;
}
