/*
 * Shows notices one at a time in a strip along the bottom of the parent widget. show() queues a
 * notice and starts it only when none is current; the single-shot timer then clears the current
 * one and showNext() takes the next or hides the strip. m_current therefore marks the strip as
 * busy.
 */
#include "app/notice_area.h"

#include "app/theme.h"

#include <QEvent>

NoticeArea::NoticeArea(QWidget* window) : QLabel(window)
{
    setObjectName("noticeArea");
    setWordWrap(true);
    setMargin(14);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Cleared first, because showNext() leaves m_current alone when the queue is empty, and a
        // later show() would then wait behind a notice that is gone.
        m_current.reset();
        showNext();
    });
    window->installEventFilter(this);
    hide();
}

QColor NoticeArea::backgroundOf(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::error:
        return theme::errorRed;
    case NoticeKind::success:
        return theme::successGreen;
    case NoticeKind::info:
        return theme::infoOrange;
    case NoticeKind::plain:
        break;
    }
    return theme::plainNotice;
}

void NoticeArea::show(NoticeKind kind, const QString& message)
{
    m_queue.emplace_back(kind, message);
    if (!m_current)
        showNext();
}

std::optional<std::pair<NoticeKind, QString>> NoticeArea::current() const
{
    return m_current;
}

std::vector<std::pair<NoticeKind, QString>> NoticeArea::shownAndQueued() const
{
    std::vector<std::pair<NoticeKind, QString>> notices;
    if (m_current)
        notices.push_back(*m_current);
    notices.insert(notices.end(), m_queue.begin(), m_queue.end());
    return notices;
}

void NoticeArea::showNext()
{
    if (m_queue.empty()) {
        hide();
        return;
    }
    m_current = m_queue.front();
    m_queue.pop_front();
    setText(m_current->second);
    setAccessibleName(m_current->second);
    setStyleSheet(
        QStringLiteral("background: %1; color: white; font-size: 16px;").arg(backgroundOf(m_current->first).name()));
    // Placed after the text and style are set, since the wrapped height depends on both.
    place();
    QLabel::show();
    raise();
    // The time is read here, so a changed display time applies from the next notice.
    m_timer.start(m_displayTime);
}

void NoticeArea::place()
{
    const QWidget* window = parentWidget();
    const int height = heightForWidth(window->width());
    // In a window 600 high, a notice 50 high starts at y = 550.
    setGeometry(0, window->height() - height, window->width(), height);
}

bool NoticeArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_current)
        place();
    return QLabel::eventFilter(watched, event);
}

#include "moc_notice_area.cpp"
