#pragma once
#include "controls/custom_button.h"

// Members in the order designated initializers must name them.
struct CustomContinueButtonOptions {
    QString title = QStringLiteral("Continue");
    std::function<void()> onPressed;
};

// The green button that moves a bill on: padding 10, white bold text of size 30.
class CustomContinueButton : public CustomButton {
    Q_OBJECT
public:
    explicit CustomContinueButton(CustomContinueButtonOptions options = {}, QWidget* parent = nullptr);
};
