#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

// A validator returns the message to show under its control, or nothing when the value is fine.
template <class T>
using Validator = std::function<std::optional<QString>(const T&)>;

// Base of every control a Form saves and validates: an optional label above the
// control's box and a message line under it.
class FormField : public QWidget {
    Q_OBJECT
public:
    // Hands the field's value to its onSaved; fields without one do nothing.
    virtual void save() {}
    // Runs the validator and shows its message under the box; true when there is none.
    bool validate();
    // The message shown under the box, empty while the field is valid.
    QString errorText() const;

protected:
    FormField(const QString& label, QWidget* parent);
    // Places the control's box between the label and the message line.
    void setBox(QWidget* box);
    // Places `widget` right under the box, above the message line.
    void addUnderBox(QWidget* widget);
    // Sets a style state of the box ("invalid", "empty", "locked"), drawn by the box's style sheet.
    void setBoxState(const char* name, bool on);
    // The validator's verdict on the current value.
    virtual std::optional<QString> check() const = 0;

private:
    void showError(const QString& message);

    QVBoxLayout* m_layout;
    QWidget* m_box = nullptr;
    QLabel* m_error;
};
