/*
 * Passes a finished green Look to CustomButton's protected constructor, so the colours do not
 * depend on the button type, which stays normal, and only title and handler come from the caller.
 */
#include "controls/custom_continue_button.h"

namespace {
const QColor green = QColor::fromRgba(0xFF4CAF50);
} // namespace

CustomContinueButton::CustomContinueButton(CustomContinueButtonOptions options, QWidget* parent)
    : CustomButton(
        {.title = options.title, .padding = QMargins(10, 10, 10, 10), .onPressed = std::move(options.onPressed)},
        {.fill = green,
         .border = Qt::transparent,
         .text = largeTitleStyle().withSize(30).withWeight(700).withColor(Qt::white)},
        parent)
{}

#include "moc_custom_continue_button.cpp"
