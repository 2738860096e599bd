#pragma once
#include "controls/form_field.h"
#include <QDate>
#include <functional>
#include <optional>

class QLineEdit;

// Members in the order designated initializers must name them.
struct CustomDatePickerOptions {
    QString label;
    QString hintText;
    std::optional<QDate> value;
    std::optional<QDate> firstDate; // none: 365 days before now
    std::optional<QDate> lastDate; // none: today
    std::function<void(const QDate&)> onChanged;
    std::function<void(const std::optional<QDate>&)> onSaved;
    Validator<std::optional<QDate>> validator;
};

// A date field: shows `value` as d/M/yyyy in a box that cannot be typed into; a click
// (or Return, Space) opens the date picker. A confirmed date goes to onChanged only:
// the box shows it once the screen passes it back in through setValue.
class CustomDatePicker : public FormField {
    Q_OBJECT
public:
    explicit CustomDatePicker(CustomDatePickerOptions options = {}, QWidget* parent = nullptr);

    void setValue(const std::optional<QDate>& value);
    void save() override;
    // Opens the date picker dialog; it reports through onChanged when confirmed.
    void openPicker();

protected:
    std::optional<QString> check() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CustomDatePickerOptions m_options;
    QLineEdit* m_box;
};

// 5 March 2024 gives 5/3/2024.
QString dayMonthYearText(const QDate& date);
