#pragma once
#include "controls/form_field.h"
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;

// Members in the order designated initializers must name them.
struct CustomDropDownFieldOptions {
    QString label; // none: the hint names the drop-down
    QString hintText;
    QStringList items;
    std::optional<QString> value; // shown until the user chooses
    std::function<void(const QString&)> onChanged;
    Validator<QString> validator; // none: a selection is required
};

// A 400-wide drop-down of texts. It remembers the user's last choice while it lives.
class CustomDropDownField : public FormField {
    Q_OBJECT
public:
    explicit CustomDropDownField(CustomDropDownFieldOptions options = {}, QWidget* parent = nullptr);

    // The selection shown: the user's last choice, else `value`; empty when neither.
    QString selection() const;
    // The screen passes its value back in; it shows only until the user has chosen. A value
    // outside the items shows as an entry of its own.
    void setValue(const std::optional<QString>& value);
    // Shows `text` as the user's choice, as a screen does when one choice sets another.
    void choose(const QString& text);
    // The entries to choose from; the selection stays when it is one of them.
    void setItems(const QStringList& items);

protected:
    std::optional<QString> check() const override;

private:
    void display(const std::optional<QString>& text);

    CustomDropDownFieldOptions m_options;
    std::optional<QString> m_chosen;
    QComboBox* m_box;
};
