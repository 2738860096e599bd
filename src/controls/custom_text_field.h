#pragma once
#include "controls/form_field.h"
#include "controls/input_formatters.h"
#include "controls/keyboard_kind.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

// Members in the order designated initializers must name them.
struct CustomTextFieldOptions {
    QString label;
    QString hintText;
    std::optional<QString> value; // shown text; wins over initialValue
    std::optional<QString> initialValue;
    KeyboardKind inputType = KeyboardKind::text;
    std::vector<InputFormatter> inputFormatters;
    bool obscureText = false;
    bool readOnly = false;
    bool isDisabled = false;
    std::function<void(const QString&)> onChanged; // every edit by the user
    std::function<void(const QString&)> onSaved; // the form's save
    Validator<QString> validator; // none: always valid
    Validator<QString> note; // a remark under the box that follows the text; it never blocks saving
};

// The form's text field: a labelled outlined box, at most 400 wide.
class CustomTextField : public FormField {
    Q_OBJECT
public:
    explicit CustomTextField(CustomTextFieldOptions options = {}, QWidget* parent = nullptr);

    QString text() const;
    // The remark under the box for the text shown; empty when there is none.
    QString noteText() const;
    // The screen passes the current text back in; the box shows it unless it already does.
    void setValue(const QString& text);
    void save() override;

protected:
    std::optional<QString> check() const override;

private:
    void onEdited(const QString& edited);
    void showNote();

    CustomTextFieldOptions m_options;
    QLineEdit* m_box;
    QLabel* m_note = nullptr;
    QString m_shown;
};
