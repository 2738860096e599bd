#pragma once
#include "models/user.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPropertyAnimation;

// Members in the order designated initializers must name them.
struct HomeDrawerActions {
    std::function<void()> changePassword;
    std::function<void()> privacyPolicy;
    std::function<void()> termsAndConditions;
    std::function<void()> logout;
};

// The side drawer of the home screen, sliding in from the left over a dimmed page;
// a tap on the dimmed part or Escape closes it. Open, it has the keyboard: Tab goes round its entries.
class HomeDrawer : public QWidget {
    Q_OBJECT
public:
    HomeDrawer(const User& user, HomeDrawerActions actions, QWidget* page);

    bool isOpen() const { return m_open; }
    void openDrawer();
    void closeDrawer();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _openPrinters();

    QWidget* m_panel;
    QPropertyAnimation* m_slide;
    bool m_open = false;
    QList<QWidget*> m_entries; // top to bottom
    QPointer<QWidget> m_focusBefore; // gets the keyboard back when the drawer closes
};
