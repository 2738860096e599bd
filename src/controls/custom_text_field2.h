#pragma once
#include "controls/form_field.h"
#include "controls/keyboard_kind.h"
#include <QIcon>
#include <QPointer>
#include <functional>

class QLineEdit;
class TextController;

// Members in the order designated initializers must name them.
struct CustomTextField2Options {
    QString label;
    QString hintText;
    QIcon prefixIcon; // screen readers name it by the hint
    KeyboardKind inputType = KeyboardKind::text;
    std::function<void(const QString&)> onChanged;
    Validator<QString> validator;
};

// A text field whose text lives in the screen's controller; no width limit, nothing to save.
class CustomTextField2 : public FormField {
    Q_OBJECT
public:
    CustomTextField2(TextController* controller, CustomTextField2Options options = {}, QWidget* parent = nullptr);

protected:
    std::optional<QString> check() const override;

private:
    QString text() const;

    QPointer<TextController> m_controller;
    CustomTextField2Options m_options;
    QLineEdit* m_box;
};
