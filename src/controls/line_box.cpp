/*
 * Builds a one-line edit whose Return key is either left to a surrounding form or turned into a
 * Tab press.
 */
#include "controls/line_box.h"
#include "controls/form.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

QLineEdit* makeLineBox(QWidget* parent, const QString& label, const QString& hint, KeyboardKind keyboard)
{
    auto* box = new QLineEdit(parent);
    box->setPlaceholderText(hint);
    box->setAccessibleName(label.isEmpty() ? hint : label);
    box->setInputMethodHints(inputMethodHints(keyboard));
    QObject::connect(box, &QLineEdit::returnPressed, box, [box] {
        // The form is looked up at each press, so the box may be placed in one after it is made.
        const Form* form = Form::around(box);
        if (form && form->mainButton())
            return; // Enter rises on to the form, which presses its main button
        // sendEvent delivers before it returns, so the event can live on the stack.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &tab);
    });
    return box;
}
