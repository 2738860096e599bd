/*
 * Filters the events of one card and turns them into tap, long press, drag and swipe signals. A
 * left press starts the hold timer, and what comes first decides the outcome: the timer marks the
 * press as held, while movement past the slop stops the timer. The release then reports a swipe, a
 * tap or nothing. Events handled here do not reach the card.
 */
#include "controls/card_gestures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>

namespace {
constexpr int slop = 10; // pixels a press may wander and still be a tap or a hold
} // namespace

CardGestures::CardGestures(QWidget* card, bool swipes) : QObject(card), m_card(card), m_swipes(swipes)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(holdMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // Marks the press as used up, so that its release is not taken for a tap as well.
        m_held = true;
        Q_EMIT longPressed();
    });
    card->installEventFilter(this);
}

bool CardGestures::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_card)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        Q_EMIT longPressed();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return onMouse(event);
    case QEvent::KeyPress:
        return onKey(event);
    default:
        return false;
    }
}

bool CardGestures::onMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressAt = at;
        m_pressed = true;
        m_held = false;
        m_dragging = false;
        m_hold.start();
        return true;
    }
    // Moves and releases without a left press before them go on to the card.
    if (!m_pressed)
        return false;
    const int dx = at.x() - m_pressAt.x();
    if (event->type() == QEvent::MouseMove) {
        // Movement in any direction ends the hold, but only sideways movement starts a drag: a
        // press that ends 15 pixels straight down gives no signal at all.
        if ((at - m_pressAt).manhattanLength() > slop)
            m_hold.stop();
        // Once begun, a drag goes on even when the pointer comes back within the slop.
        if (m_swipes && !m_held && (m_dragging || std::abs(dx) > slop)) {
            m_dragging = true;
            Q_EMIT dragged(dx);
        }
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    m_pressed = false;
    m_hold.stop();
    if (m_dragging) {
        // The card is back in place before swiped() is sent. A card 300 wide needs more than 100
        // pixels, to either side.
        Q_EMIT dragged(0);
        if (std::abs(dx) > m_card->width() / 3)
            Q_EMIT swiped();
    } else if (!m_held && (at - m_pressAt).manhattanLength() <= slop) {
        Q_EMIT tapped();
    }
    return true;
}

bool CardGestures::onKey(QEvent* event)
{
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT tapped();
        return true;
    case Qt::Key_Menu:
        Q_EMIT longPressed();
        return true;
    case Qt::Key_Delete:
        if (!m_swipes)
            return false;
        Q_EMIT swiped();
        return true;
    default:
        return false;
    }
}

#include "moc_card_gestures.cpp"
