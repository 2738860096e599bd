#include "controls/custom_date_picker.h"
#include "controls/date_picker_dialog.h"
#include "controls/line_box.h"
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
constexpr qint64 defaultRangeSeconds = 31'536'000; // 365 days
} // namespace

QString dayMonthYearText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

CustomDatePicker::CustomDatePicker(CustomDatePickerOptions options, QWidget* parent)
    : FormField(options.label, parent)
    , options_(std::move(options))
    , box_(makeLineBox(this, options_.label, options_.hintText, KeyboardKind::text))
{
    setMaximumWidth(400);
    setBox(box_);
    box_->setReadOnly(true);
    box_->setCursor(Qt::PointingHandCursor);
    box_->installEventFilter(this);
    setValue(options_.value);
}

void CustomDatePicker::setValue(const std::optional<QDate>& value)
{
    options_.value = value;
    box_->setText(value ? dayMonthYearText(*value) : QString());
}

void CustomDatePicker::save()
{
    if (options_.onSaved)
        options_.onSaved(options_.value);
}

std::optional<QString> CustomDatePicker::check() const
{
    return options_.validator ? options_.validator(options_.value) : std::nullopt;
}

void CustomDatePicker::openPicker()
{
    const QDateTime now = QDateTime::currentDateTime();
    auto* dialog = new DatePickerDialog(options_.value.value_or(now.date()),
                                        options_.firstDate.value_or(now.addSecs(-defaultRangeSeconds).date()),
                                        options_.lastDate.value_or(now.date()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (options_.onChanged)
            options_.onChanged(dialog->selectedDate());
    });
    dialog->open();
}

bool CustomDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && box_->isEnabled()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            openPicker();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                openPicker();
                return true;
            }
        }
    }
    return FormField::eventFilter(watched, event);
}

void CustomDatePicker::mouseReleaseEvent(QMouseEvent*)
{
    if (box_->isEnabled())
        openPicker();
}
