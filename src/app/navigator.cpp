#include "app/navigator.h"

#include "app/notice_area.h"
#include "app/screen.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "common/logging.h"
#include "common/request_owner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <qcoro/qcorosignal.h>

Navigator::Navigator(RouteBuilder routes, QWidget* parent)
    : QWidget(parent)
    , m_routes(std::move(routes))
    , m_layout(new QStackedLayout(this))
    , m_notices(new NoticeArea(this))
{
    setObjectName("navigator");
    m_layout->setStackingMode(QStackedLayout::StackOne);
    connect(this, &Navigator::topChanged, m_notices, &QWidget::raise);
    connect(this, &Navigator::topChanged, this, &Navigator::focusTop);
    // The keyboard's ways back; the first screen (home, sign-in) has none. Escape: see keyPressEvent.
    for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
        auto* back = new QShortcut(keys, this);
        connect(back, &QShortcut::activated, this, [this] {
            if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget())
                this->back();
        });
    }
}

// Escape reaches the window only when the focused control and its parents left it: an open list,
// drawer or sheet closes first, and a drop-down, menu or dialog is a window of its own.
void Navigator::keyPressEvent(QKeyEvent* event)
{
    if (!event->matches(QKeySequence::Cancel) || QApplication::activeModalWidget()) {
        QWidget::keyPressEvent(event);
        return;
    }
    back();
}

// The screen on top takes the keyboard: where it was left, else its own first field or main list.
void Navigator::focusTop()
{
    Screen* screen = top();
    if (!screen)
        return;
    if (QWidget* restored = screen->focusToRestore())
        restored->setFocus(Qt::OtherFocusReason);
    else
        screen->setFocus();
}

Navigator::~Navigator()
{
    while (Screen* screen = top())
        remove(screen, {});
}

Navigator* Navigator::of()
{
    return qobject_cast<Navigator*>(locator.get<GlobalServices>().screenStackKey().currentStack());
}

Screen* Navigator::build(const QString& name, const std::any& argument)
{
    // The requests a new screen sends are its own, not those of the flow that opens it.
    const api::RequestOwnerScope ownRequests(nullptr);
    Screen* screen = m_routes(name, argument);
    if (!screen) {
        qCWarning(lcUi) << "route not built (wrong argument):" << name;
        return nullptr;
    }
    screen->setRouteName(name);
    return screen;
}

QCoro::Task<std::any> Navigator::push(const QString& name, std::any argument)
{
    Screen* screen = build(name, argument);
    if (!screen)
        co_return std::any{};
    if (Screen* covered = top())
        covered->keepFocus();
    m_layout->addWidget(screen);
    m_layout->setCurrentWidget(screen);
    Q_EMIT topChanged();
    co_return co_await qCoro(screen, &Screen::closed);
}

void Navigator::replace(const QString& name, std::any argument)
{
    Screen* old = top();
    Screen* screen = build(name, argument);
    if (!screen)
        return;
    m_layout->addWidget(screen);
    m_layout->setCurrentWidget(screen);
    if (old)
        remove(old, {});
    Q_EMIT topChanged();
}

void Navigator::pushAsOnly(const QString& name, std::any argument)
{
    Screen* screen = build(name, argument);
    if (!screen)
        return;
    while (Screen* old = top())
        remove(old, {});
    m_layout->addWidget(screen);
    m_layout->setCurrentWidget(screen);
    Q_EMIT topChanged();
}

void Navigator::pop(std::any value)
{
    if (Screen* screen = top(); screen && depth() > 1) {
        remove(screen, std::move(value));
        m_layout->setCurrentIndex(depth() - 1);
        Q_EMIT topChanged();
    }
}

void Navigator::back()
{
    if (Screen* screen = top(); screen && depth() > 1)
        screen->goBack();
}

void Navigator::remove(Screen* screen, std::any value)
{
    m_layout->removeWidget(screen);
    screen->hide();
    screen->finish(std::move(value));
    screen->deleteLater();
}

Screen* Navigator::top() const
{
    return m_layout->count() ? qobject_cast<Screen*>(m_layout->widget(m_layout->count() - 1)) : nullptr;
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (int i = 0; i < m_layout->count(); ++i)
        names << qobject_cast<Screen*>(m_layout->widget(i))->routeName();
    return names;
}

void Navigator::showNotice(NoticeKind kind, const QString& message)
{
    m_notices->show(kind, message);
}

#include "moc_navigator.cpp"
