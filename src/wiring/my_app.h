#pragma once
#include <QWidget>

class Navigator;

// The application window: the screen stack, attached to the screen-stack key, starting at "/".
class MyApp : public QWidget {
    Q_OBJECT
public:
    // Every screen is laid out so that nothing is cut from this size up.
    static constexpr QSize minimumWindowSize{800, 600};

    explicit MyApp(QWidget* parent = nullptr);
    Navigator* navigator() const { return m_navigator; }

private:
    Navigator* m_navigator;
};

// The look shared by every screen.
void applyTheme();
