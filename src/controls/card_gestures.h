#pragma once
#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

// The touch gestures of a card with their desktop twins: a tap is a click, Enter or Space; a long
// press is a held press, a right click or the context-menu key; a swipe (when the card has one) is
// a sideways drag past a third of the card, or the Delete key on the focused card.
class CardGestures : public QObject {
    Q_OBJECT
public:
    static constexpr int holdMs = 500;

    CardGestures(QWidget* card, bool swipes);

Q_SIGNALS:
    void tapped();
    void longPressed();
    // The card follows a sideways drag by `dx`; released short of a swipe it goes back to 0.
    void dragged(int dx);
    void swiped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onMouse(QEvent* event);
    bool onKey(QEvent* event);

    QWidget* m_card;
    bool m_swipes;
    QTimer m_hold;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_held = false;
    bool m_dragging = false;
};
