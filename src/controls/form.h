#pragma once
#include <QList>
#include <QWidget>
#include <initializer_list>

class CustomButton;
class FormField;

// The container of a screen's fields. Its fields are the FormField widgets inside it that
// are not hidden and not inside a nested Form; save and validate reach each of them.
// Enter in one of its fields presses its main button, unless a barcode scanner typed it.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // Hands every field's value to its onSaved.
    void save();
    // Runs every validator, shows each message under its control; true when none gave one.
    bool validate();

    // The first shown, enabled `normal` CustomButton of this form (not of a nested one), if any.
    CustomButton* mainButton() const;
    // An editor's layout: `fields` in a column, then `save` centred at the bottom.
    void layOutEditor(std::initializer_list<QWidget*> fields, QWidget* save);
    // The nearest Form around `widget`, if any.
    static Form* around(const QWidget* widget);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<FormField*> fields() const;
    // Whether `widget` belongs to this form rather than to a nested one or another window.
    bool owns(const QWidget* widget) const;
};
