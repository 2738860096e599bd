#pragma once
#include <QList>
#include <QWidget>

class FormField;

// The container of a screen's fields. Its fields are the FormField widgets inside it that
// are not hidden and not inside a nested Form; save and validate reach each of them.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // Hands every field's value to its onSaved.
    void save();
    // Runs every validator, shows each message under its control; true when none gave one.
    bool validate();

private:
    QList<FormField*> fields() const;
};
