#include "controls/form.h"
#include "controls/form_field.h"

Form::Form(QWidget* parent)
    : QWidget(parent)
{
}

void Form::save()
{
    for (FormField* field : fields())
        field->save();
}

bool Form::validate()
{
    bool valid = true;
    for (FormField* field : fields())
        valid = field->validate() && valid;
    return valid;
}

QList<FormField*> Form::fields() const
{
    QList<FormField*> own;
    for (FormField* field : findChildren<FormField*>()) {
        bool nested = false;
        for (QWidget* up = field->parentWidget(); up != this && !nested; up = up->parentWidget())
            nested = qobject_cast<Form*>(up) != nullptr || up->isWindow();
        if (!nested && field->isVisibleTo(this))
            own.append(field);
    }
    return own;
}
