#include "controls/date_picker_dialog.h"
#include "app/theme.h"
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <algorithm>

DatePickerDialog::DatePickerDialog(QDate initial, QDate firstDate, QDate lastDate, QWidget* parent)
    : QDialog(parent)
    , calendar_(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("datePickerDialog"));
    setWindowTitle(tr("Select date"));
    setModal(true);

    calendar_->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar_->setAccessibleName(tr("Select date"));
    calendar_->setGridVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setDateRange(firstDate, std::max(firstDate, lastDate));
    calendar_->setSelectedDate(std::clamp(initial, calendar_->minimumDate(), calendar_->maximumDate()));
    calendar_->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                            "#qt_calendar_navigationbar QToolButton { color: white; }"
                                            "QAbstractItemView { selection-background-color: %1;"
                                            " selection-color: white; }")
                                 .arg(theme::accent.name()));
    QTextCharFormat weekend;
    weekend.setForeground(QColor(Qt::black));
    calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat today;
    today.setForeground(theme::accent);
    today.setFontWeight(QFont::Bold);
    calendar_->setDateTextFormat(QDate::currentDate(), today);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    for (QAbstractButton* button : buttons->buttons()) {
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
        button->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(theme::accent.name()));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addWidget(buttons);
}

QDate DatePickerDialog::selectedDate() const
{
    return calendar_->selectedDate();
}
