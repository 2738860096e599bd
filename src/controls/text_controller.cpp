#include "controls/text_controller.h"

TextController::TextController(const QString& text, QObject* parent) : QObject(parent), m_text(text)
{}

void TextController::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}

#include "moc_text_controller.cpp"
