#include "app/screen.h"

#include "app/navigator.h"

Screen::~Screen()
{
    finish({});
}

void Screen::finish(std::any value)
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT closed(std::move(value));
}

void Screen::closeScreen(std::any value)
{
    if (auto* stack = navigator(); stack && stack->top() == this)
        stack->pop(std::move(value));
}

Navigator* Screen::navigator() const
{
    return Navigator::of();
}

#include "moc_screen.cpp"
