#include "controls/form_field.h"
#include "app/text_style.h"
#include "app/theme.h"
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The outlined box shared by every input control; red while its field is invalid, grey while it is
// locked (read-only).
QString boxStyleSheet(const char* widgetClass)
{
    return QStringLiteral("%1 { border: 1px solid #9E9E9E; border-radius: 10px; padding: 2px 10px; "
                          "background: white; min-height: 40px; }"
                          "%1:focus { border: 2px solid %2; }"
                          "%1:disabled { color: #9E9E9E; border-color: #D0D0D0; }"
                          "%1[locked=\"true\"], %1[locked=\"true\"]:focus { background: %4; color: #616161; "
                          "border: 1px solid #E0E0E0; }"
                          "%1[invalid=\"true\"] { border: 2px solid %3; }"
                          "%1[empty=\"true\"] { color: #757575; }"
                          "%1::drop-down { border: none; width: 28px; }"
                          "%1::down-arrow { image: url(:/assets/icons/arrow_drop_down.svg); width: 20px; height: 20px; }")
        .arg(QLatin1String(widgetClass), theme::accent.name(), theme::errorRed.name(), theme::readOnlyBox.name());
}

} // namespace

FormField::FormField(const QString& label, QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this))
    , error_(new QLabel(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    if (!label.isEmpty()) {
        auto* title = new QLabel(label, this);
        const TextStyle style = largeTitleStyle();
        title->setFont(style.font());
        title->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
        layout_->addWidget(title);
        layout_->addSpacing(5);
    }
    error_->setFont(TextStyle{.size = 12}.font());
    error_->setStyleSheet(QStringLiteral("color: %1; padding: 4px 10px 0 10px;").arg(theme::errorRed.name()));
    error_->setWordWrap(true);
    error_->hide();
    layout_->addWidget(error_);
}

void FormField::setBox(QWidget* box)
{
    box_ = box;
    setFocusProxy(box);
    box->setStyleSheet(boxStyleSheet(box->metaObject()->className()));
    layout_->insertWidget(layout_->indexOf(error_), box);
}

bool FormField::validate()
{
    const std::optional<QString> message = check();
    showError(message.value_or(QString()));
    return !message;
}

QString FormField::errorText() const
{
    return error_->isHidden() ? QString() : error_->text();
}

void FormField::showError(const QString& message)
{
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
    if (box_)
        setBoxState("invalid", !message.isEmpty());
}

void FormField::setBoxState(const char* name, bool on)
{
    box_->setProperty(name, on);
    box_->style()->unpolish(box_);
    box_->style()->polish(box_);
}
