#pragma once
#include "common/screen_stack_key.h"

#include <QLabel>
#include <QTimer>
#include <deque>
#include <optional>
#include <vector>

// The notices at the bottom of the window: one at a time, the others queued behind it.
class NoticeArea : public QLabel {
    Q_OBJECT
public:
    explicit NoticeArea(QWidget* window);

    void show(NoticeKind kind, const QString& message);
    // The notice on screen, if any.
    std::optional<std::pair<NoticeKind, QString>> current() const;
    // The notice on screen followed by those waiting behind it.
    std::vector<std::pair<NoticeKind, QString>> shownAndQueued() const;
    static QColor backgroundOf(NoticeKind kind);
    // How long each notice stays (4 s).
    void setDisplayTime(int milliseconds) { m_displayTime = milliseconds; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNext();
    void place();

    std::deque<std::pair<NoticeKind, QString>> m_queue;
    std::optional<std::pair<NoticeKind, QString>> m_current;
    QTimer m_timer;
    int m_displayTime = 4000;
};
