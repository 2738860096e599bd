#include "controls/custom_text_field.h"
#include "controls/line_box.h"
#include <QLineEdit>
#include <algorithm>

CustomTextField::CustomTextField(CustomTextFieldOptions options, QWidget* parent)
    : FormField(options.label, parent)
    , options_(std::move(options))
    , box_(makeLineBox(this, options_.label, options_.hintText, options_.inputType))
{
    setMaximumWidth(400);
    setBox(box_);
    box_->setEchoMode(options_.obscureText ? QLineEdit::Password : QLineEdit::Normal);
    box_->setReadOnly(options_.readOnly);
    setBoxState("locked", options_.readOnly);
    box_->setEnabled(!options_.isDisabled);
    if (const auto& shown = options_.value ? options_.value : options_.initialValue)
        setValue(*shown);
    connect(box_, &QLineEdit::textEdited, this, &CustomTextField::onEdited);
}

QString CustomTextField::text() const
{
    return box_->text();
}

void CustomTextField::setValue(const QString& text)
{
    shown_ = text;
    if (box_->text() != text)
        box_->setText(text);
}

void CustomTextField::save()
{
    if (options_.onSaved)
        options_.onSaved(text());
}

std::optional<QString> CustomTextField::check() const
{
    return options_.validator ? options_.validator(text()) : std::nullopt;
}

void CustomTextField::onEdited(const QString& edited)
{
    const QString kept = formatters::apply(options_.inputFormatters, shown_, edited);
    if (kept != edited) {
        const qsizetype removed = edited.size() - kept.size();
        const qsizetype cursor = std::clamp<qsizetype>(box_->cursorPosition() - removed, 0, kept.size());
        box_->setText(kept);
        box_->setCursorPosition(int(cursor));
    }
    if (kept == shown_)
        return;
    shown_ = kept;
    if (options_.onChanged)
        options_.onChanged(kept);
}
