/*
 * Tells taps from long presses on list rows and reports each with its own signal. A mouse press
 * starts a one-shot timer; movement or release stops it, and if it fires first the row is
 * announced as long-pressed and the click that follows is swallowed. Right clicks and keys reach
 * the same signals without the timer.
 */
#include "controls/long_press_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

LongPressListView::LongPressListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds only while all rows have the same size, so a delegate used here must not vary it.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_hold.setSingleShot(true);
    m_hold.setInterval(holdMilliseconds);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // Set before the signal and even if the row is gone. m_pressed is a persistent index, so a
        // row removed during the hold turns invalid and is not announced.
        m_held = true;
        if (m_pressed.isValid())
            pressRow(m_pressed);
    });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!m_held)
            Q_EMIT tapped(index);
    });
}

void LongPressListView::pressRow(const QModelIndex& index)
{
    setCurrentIndex(index);
    Q_EMIT longPressed(index);
}

void LongPressListView::mousePressEvent(QMouseEvent* event)
{
    // Also clears a flag left over from a press whose release never arrived here.
    m_held = false;
    m_pressed = indexAt(event->position().toPoint());
    m_pressPoint = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_pressed.isValid())
        m_hold.start();
    QListView::mousePressEvent(event);
}

void LongPressListView::mouseMoveEvent(QMouseEvent* event)
{
    // Small jitters are tolerated: the hold ends only beyond the platform's drag distance from the
    // press point.
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() > QApplication::startDragDistance())
        m_hold.stop();
    QListView::mouseMoveEvent(event);
}

void LongPressListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_hold.stop();
    // The base class emits clicked from inside this call, so m_held may be reset only afterwards;
    // earlier, a held press would also count as a tap.
    QListView::mouseReleaseEvent(event);
    m_held = false;
}

void LongPressListView::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the pointer may be anywhere, so the current row is used.
    const QModelIndex index = event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (index.isValid())
        pressRow(index);
    event->accept();
}

void LongPressListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        Q_EMIT tapped(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

#include "moc_long_press_list_view.cpp"
