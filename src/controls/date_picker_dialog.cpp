/*
 * Sets up a calendar with a limited range and accent colours, and ties the buttons and the
 * calendar to the dialog's result. The calendar alone holds the chosen date, which selectedDate
 * reads. That date follows each click, also when the dialog is then cancelled, so a caller should
 * use it only after accepted.
 */
#include "controls/date_picker_dialog.h"
#include "app/theme.h"
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

DatePickerDialog::DatePickerDialog(QDate initial, QDate firstDate, QDate lastDate, QWidget* parent)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("datePickerDialog"));
    setWindowTitle(tr("Select date"));
    setModal(true);

    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setAccessibleName(tr("Select date"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A lastDate before firstDate shrinks the range to one day: 10 March to 1 March leaves only 10
    // March. The limits must be set before the next line, which reads them back to clamp the
    // initial date.
    m_calendar->setDateRange(firstDate, std::max(firstDate, lastDate));
    m_calendar->setSelectedDate(std::clamp(initial, m_calendar->minimumDate(), m_calendar->maximumDate()));
    // These are the object names QCalendarWidget gives its own buttons, and the style sheet below
    // selects its navigation bar the same way, so they must match the Qt in use.
    m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))
        ->setAccessibleName(tr("Previous month"));
    m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))->setAccessibleName(tr("Next month"));
    m_calendar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                             "#qt_calendar_navigationbar QToolButton { color: white; }"
                                             "QAbstractItemView { selection-background-color: %1;"
                                             " selection-color: white; }")
                                  .arg(theme::accent.name()));
    // QCalendarWidget draws weekends in red by default; this makes them look like other days.
    QTextCharFormat weekend;
    weekend.setForeground(QColor(Qt::black));
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat today;
    today.setForeground(theme::accent);
    today.setFontWeight(QFont::Bold);
    // A date's format is applied over its weekday's, so today stands out in the accent colour on a
    // weekend too.
    m_calendar->setDateTextFormat(QDate::currentDate(), today);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    for (QAbstractButton* button : buttons->buttons()) {
        // The ampersand only marks the keyboard shortcut, so it is removed from the spoken name:
        // &Cancel becomes Cancel.
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
        button->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(theme::accent.name()));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click or Return on a day confirms it without the OK button.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(buttons);
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

#include "moc_date_picker_dialog.cpp"
