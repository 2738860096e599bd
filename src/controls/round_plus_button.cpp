/*
 * Styles a push button as a circle and can keep it at a page's corner. For that it filters the
 * events of the page and of the page's child widgets: a page resize places it again, and a new or
 * restacked sibling makes it raise itself.
 */
#include "controls/round_plus_button.h"

#include "app/theme.h"
#include "controls/custom_icons.h"

#include <QChildEvent>
#include <QEvent>

namespace {
constexpr int glyphSize = 40;
} // namespace

RoundPlusButton::RoundPlusButton(const QString& accessibleName, QWidget* parent) : QPushButton(parent)
{
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setIcon(CustomIcons::icon(CustomIcons::plus, Qt::white, glyphSize));
    setIconSize(QSize(glyphSize, glyphSize));
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    // A radius of half the fixed size, 56 / 2 = 28, turns the square into a circle.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }"
                                 "QPushButton:focus { border: 2px solid white; }")
                      .arg(theme::accent.name())
                      .arg(diameter / 2));
}

void RoundPlusButton::floatOver(QWidget* page, int right, int bottom)
{
    m_right = right;
    m_bottom = bottom;
    // The parent comes first because place() reads it. Setting a parent hides a widget, hence the
    // show() at the end.
    setParent(page);
    page->installEventFilter(this);
    for (QObject* child : page->children())
        watchSibling(child);
    place();
    show();
}

bool RoundPlusButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded)
            watchSibling(static_cast<QChildEvent*>(event)->child());
        else if (event->type() == QEvent::ChildPolished)
            raise(); // a child added later starts on top
    } else if (event->type() == QEvent::ZOrderChange) {
        // The button never watches itself, so its own raise() does not lead back here.
        raise();
    }
    return QPushButton::eventFilter(watched, event);
}

void RoundPlusButton::watchSibling(QObject* child)
{
    if (child != this && child->isWidgetType())
        child->installEventFilter(this);
}

void RoundPlusButton::place()
{
    const QWidget* page = parentWidget();
    // On a 400 x 600 page with both distances 16, the 56 px button lands at x = 400 - 16 - 56 =
    // 328 and y = 528.
    move(page->width() - m_right - width(), page->height() - m_bottom - height());
    raise();
}

#include "moc_round_plus_button.cpp"
