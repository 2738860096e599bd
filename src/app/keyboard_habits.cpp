/*
 * Adds an application-wide filter that turns a plain Enter on the focused push button into a
 * click, and makes sure the scan watcher exists to tell scanner Enters apart.
 */
#include "app/keyboard_habits.h"

#include "app/scan_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries KeypadModifier, so that bit is masked out; a held key does not
        // click repeatedly.
        if (!enter || key->isAutoRepeat() || ScanWatcher::of().endsScan(key)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // The filter also sees a key as it rises through parents, hence the focus test.
        if (!button || button != QApplication::focusWidget() || button->isCheckable() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void installKeyboardHabits(QApplication& app)
{
    app.installEventFilter(new EnterPressesButtons(&app));
    ScanWatcher::of(); // installed last, so it reads each key before the habits above
}
