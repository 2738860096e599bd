#pragma once

// A short pulse that tells the user an action worked (a vibration, or what the desktop has for one).
class HapticFeedback {
public:
    virtual ~HapticFeedback() = default;
    virtual void successPulse() = 0;
};
