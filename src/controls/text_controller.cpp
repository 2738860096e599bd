/*
 * Holds a text and signals its changes; setting an equal text does nothing, so listeners that
 * write the value back cause no endless loop.
 */
#include "controls/text_controller.h"

TextController::TextController(const QString& text, QObject* parent)
    : QObject(parent)
    , text_(text)
{
}

void TextController::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged(text_);
}
