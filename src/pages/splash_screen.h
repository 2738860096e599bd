#pragma once
#include "app/screen.h"

#include <chrono>

// The first screen: shows the logo, prepares the HTTP client and, after a pause, goes on to
// "/home" with a stored session cookie or to "/sign-in" without one.
class SplashScreen : public Screen {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // The pause after the cookie store was read (6 s); tests shorten it.
    static void setDelay(std::chrono::milliseconds delay);

private:
    void authStatus();
};
