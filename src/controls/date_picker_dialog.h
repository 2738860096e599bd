#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;

// The modal date picker: a calendar limited to firstDate..lastDate in the accent colour,
// with "Cancel" and "OK". Found by its object name "datePickerDialog", its calendar by "datePickerCalendar".
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    // `initial` is moved into the range when it lies outside.
    DatePickerDialog(QDate initial, QDate firstDate, QDate lastDate, QWidget* parent = nullptr);

    QDate selectedDate() const;

private:
    QCalendarWidget* m_calendar;
};
