/*
 * Delivers a screen's result once and decides where its keyboard focus goes. closeScreen() goes
 * through the navigator's pop, which calls finish(); the destructor covers screens destroyed
 * another way, with an empty value. firstStop() is the fallback when no kept control can be
 * restored.
 */
#include "app/screen.h"

#include "app/navigator.h"

#include <QApplication>

Screen::~Screen()
{
    finish({});
}

void Screen::finish(std::any value)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot that leads back here cannot emit twice.
    m_finished = true;
    Q_EMIT closed(std::move(value));
}

void Screen::closeScreen(std::any value)
{
    // A covered screen must not pop the one above it.
    if (auto* stack = navigator(); stack && stack->top() == this)
        stack->pop(std::move(value));
}

namespace {

bool insideTopBar(const QWidget* widget, const QWidget* screen)
{
    for (; widget && widget != screen; widget = widget->parentWidget())
        if (widget->objectName() == QLatin1String("topBar"))
            return true;
    return false;
}

} // namespace

QWidget* Screen::firstStop() const
{
    if (focusProxy())
        return focusProxy();
    // The focus chain is a ring through the whole window, so the walk ends on returning here and
    // skips widgets outside this screen.
    for (QWidget* stop = nextInFocusChain(); stop && stop != this; stop = stop->nextInFocusChain()) {
        const bool takesTab = (stop->focusPolicy() & Qt::TabFocus) && stop->isEnabled() && stop->isVisibleTo(this);
        if (takesTab && isAncestorOf(stop) && !insideTopBar(stop, this))
            return stop;
    }
    return nullptr;
}

void Screen::keepFocus()
{
    QWidget* focused = QApplication::focusWidget();
    // Focus outside the screen clears whatever was kept earlier.
    m_keptFocus = focused && isAncestorOf(focused) ? focused : nullptr;
}

QWidget* Screen::focusToRestore() const
{
    if (m_keptFocus && m_keptFocus->isVisibleTo(this) && m_keptFocus->isEnabled())
        return m_keptFocus;
    return firstStop();
}

void Screen::settleFocus()
{
    if (focusWidget() == this) // also while the window is not the active one
        if (QWidget* first = firstStop())
            first->setFocus(Qt::OtherFocusReason);
}

Navigator* Screen::navigator() const
{
    return Navigator::of();
}

#include "moc_screen.cpp"
