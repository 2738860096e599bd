#pragma once
#include "common/screen_stack_key.h"

#include <QStackedLayout>
#include <QStringList>
#include <QWidget>
#include <any>
#include <functional>
#include <qcoro/qcorotask.h>

class NoticeArea;
class Screen;

// The window's stack of screens, reached by route name.
class Navigator : public QWidget, public ScreenStackContext {
    Q_OBJECT
public:
    using RouteBuilder = std::function<Screen*(const QString& name, const std::any& argument)>;

    explicit Navigator(RouteBuilder routes, QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator attached to the screen-stack key of GlobalServices, if the window is built.
    static Navigator* of();

    // Opens a route on top; completes with the value the new screen closes with.
    QCoro::Task<std::any> push(const QString& name, std::any argument = {});
    // Swaps the top screen for a new one.
    void replace(const QString& name, std::any argument = {});
    // Opens a route and removes every screen beneath it.
    void pushAsOnly(const QString& name, std::any argument = {});
    // Closes the top screen with `value`.
    void pop(std::any value = {});
    // The back action on the top screen; the first screen has none.
    void back();

    Screen* top() const;
    int depth() const { return m_layout->count(); }
    QStringList routeNames() const;
    NoticeArea* noticeArea() const { return m_notices; }

    void showNotice(NoticeKind kind, const QString& message) override;

Q_SIGNALS:
    void topChanged();

protected:
    // Escape goes back when no control under the focus used it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Screen* build(const QString& name, const std::any& argument);
    void focusTop();
    void remove(Screen* screen, std::any value);

    RouteBuilder m_routes;
    QStackedLayout* m_layout;
    NoticeArea* m_notices;
};
