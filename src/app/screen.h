#pragma once
#include <QString>
#include <QWidget>
#include <QPointer>
#include <any>

class Navigator;

// A screen of the window's stack. It closes through closeScreen(), handing its result to whoever opened it.
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr) : QWidget(parent) {}
    ~Screen() override;

    // The route this screen was built for (set by the navigator).
    QString routeName() const { return m_routeName; }
    void setRouteName(const QString& name) { m_routeName = name; }

    // Pops this screen (when it is on top) and completes its opener with `value`.
    void closeScreen(std::any value = {});
    // The back action (the bar's back arrow, Escape, Alt+Left): closes the screen unless it goes elsewhere.
    virtual void goBack() { closeScreen(); }

    Navigator* navigator() const;

    // Where the keyboard starts: the focus proxy, else the first stop of the focus chain outside the
    // screen's top bar (never its back arrow); none when the screen has no stop yet.
    QWidget* firstStop() const;
    // Remembers the focused control inside the screen, as another screen covers it.
    void keepFocus();
    // Where the keyboard goes when the screen comes on top: the control kept while it was covered when
    // that is still shown, else the first stop.
    QWidget* focusToRestore() const;
    // For controls that show after the screen came on top: the keyboard, still on the screen itself
    // for want of a stop, moves to the first stop.
    void settleFocus();

    // The screen's result is delivered once, at the latest when it is destroyed.
    void finish(std::any value);

Q_SIGNALS:
    void closed(std::any value);

private:
    QString m_routeName;
    bool m_finished = false;
    QPointer<QWidget> m_keptFocus;
};
