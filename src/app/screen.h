#pragma once
#include <QString>
#include <QWidget>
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

    // The screen's result is delivered once, at the latest when it is destroyed.
    void finish(std::any value);

Q_SIGNALS:
    void closed(std::any value);

private:
    QString m_routeName;
    bool m_finished = false;
};
