/*
 * Finds the fields and the main button among a form's descendants each time they are needed, so
 * widgets added, hidden or shown later count without being registered. owns() draws the border to
 * nested forms and other windows for both searches. Saving does not validate: a caller that wants
 * only valid values saved must call validate() first.
 */
#include "controls/form.h"

#include "app/scan_watcher.h"

#include <QVBoxLayout>
#include "controls/custom_button.h"
#include "controls/form_field.h"

#include <QKeyEvent>

Form::Form(QWidget* parent) : QWidget(parent)
{}

void Form::save()
{
    for (FormField* field : fields())
        field->save();
}

bool Form::validate()
{
    bool valid = true;
    // The field is asked before `valid` is looked at; the other way round, && would skip the
    // fields after the first invalid one and their messages would not appear.
    for (FormField* field : fields())
        valid = field->validate() && valid;
    return valid;
}

bool Form::owns(const QWidget* widget) const
{
    for (QWidget* up = widget->parentWidget(); up && up != this; up = up->parentWidget()) {
        if (qobject_cast<Form*>(up) != nullptr || up->isWindow())
            return false;
    }
    return true;
}

QList<FormField*> Form::fields() const
{
    QList<FormField*> own;
    for (FormField* field : findChildren<FormField*>()) {
        // isVisibleTo() ignores whether the form itself is on screen, so fields count even before
        // the form is shown.
        if (owns(field) && field->isVisibleTo(this))
            own.append(field);
    }
    return own;
}

CustomButton* Form::mainButton() const
{
    for (CustomButton* button : findChildren<CustomButton*>()) {
        if (button->type() == ButtonType::normal && owns(button) && button->isVisibleTo(this) && button->isEnabled())
            return button;
    }
    return nullptr;
}

Form* Form::around(const QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        // Tested before the window check, so a Form that is itself a window is still found.
        if (auto* form = qobject_cast<Form*>(up))
            return form;
        if (up->isWindow())
            break;
    }
    return nullptr;
}

// Enter rises here from a field that did not take it (a text box, a drop-down, a PIN entry). The
// Enter a barcode scanner ends its code with leaves the code in the field and saves nothing.
void Form::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, which is masked out; Enter with
    // Ctrl, Shift or Alt presses nothing.
    if (enter && !ScanWatcher::of().endsScan(event) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (CustomButton* button = mainButton()) {
            button->click();
            return;
        }
    }
    // The base class ignores the key, so without a main button Enter travels on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

void Form::layOutEditor(std::initializer_list<QWidget*> fields, QWidget* save)
{
    // A widget holds one layout, so call this once per form.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addSpacing(20);
    for (QWidget* field : fields)
        column->addWidget(field);
    column->addStretch();
    column->addWidget(save, 0, Qt::AlignHCenter);
    column->addSpacing(20);
}

#include "moc_form.cpp"
