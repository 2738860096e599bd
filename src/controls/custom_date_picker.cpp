/*
 * Shows an optional date as text in a read-only box and lets a dialog choose another.
 * m_options.value is the date that save and check use; setValue changes it together with the text.
 * Clicks and keys on the box arrive through eventFilter, clicks elsewhere on the field through
 * mouseReleaseEvent, and both lead to openPicker.
 */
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

// The base reads options.label before m_options takes over the contents, and m_box is built from
// m_options, so m_options must stay declared before m_box.
CustomDatePicker::CustomDatePicker(CustomDatePickerOptions options, QWidget* parent)
    : FormField(options.label, parent)
    , m_options(std::move(options))
    , m_box(makeLineBox(this, m_options.label, m_options.hintText, KeyboardKind::text))
{
    setMaximumWidth(400);
    setBox(m_box);
    m_box->setReadOnly(true);
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->installEventFilter(this);
    setValue(m_options.value);
}

void CustomDatePicker::setValue(const std::optional<QDate>& value)
{
    m_options.value = value;
    m_box->setText(value ? dayMonthYearText(*value) : QString());
}

void CustomDatePicker::save()
{
    if (m_options.onSaved)
        m_options.onSaved(m_options.value);
}

std::optional<QString> CustomDatePicker::check() const
{
    return m_options.validator ? m_options.validator(m_options.value) : std::nullopt;
}

void CustomDatePicker::openPicker()
{
    // The clock is read once, so the defaults agree even around midnight. The range counts days,
    // not a calendar year: at noon on 5 March 2024 it starts on 6 March 2023, as 29 February lies
    // between.
    const QDateTime now = QDateTime::currentDateTime();
    auto* dialog = new DatePickerDialog(m_options.value.value_or(now.date()),
                                        m_options.firstDate.value_or(now.addSecs(-defaultRangeSeconds).date()),
                                        m_options.lastDate.value_or(now.date()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the result arrives by signal. The dialog is still alive in this
    // handler, because WA_DeleteOnClose defers the deletion to the event loop.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (m_options.onChanged)
            m_options.onChanged(dialog->selectedDate());
    });
    dialog->open();
}

bool CustomDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the box from handling the event as well. Other keys, such as Tab, and a
    // disabled box's events go on to the base class.
    if (watched == m_box && m_box->isEnabled()) {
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
    if (m_box->isEnabled())
        openPicker();
}

#include "moc_custom_date_picker.cpp"
