#include "controls/custom_text_field2.h"
#include "controls/line_box.h"
#include "controls/text_controller.h"
#include <QLineEdit>

CustomTextField2::CustomTextField2(TextController* controller, CustomTextField2Options options, QWidget* parent)
    : FormField(options.label, parent)
    , controller_(controller)
    , options_(std::move(options))
    , box_(makeLineBox(this, options_.label, options_.hintText, options_.inputType))
{
    setBox(box_);
    if (!options_.prefixIcon.isNull())
        box_->addAction(options_.prefixIcon, QLineEdit::LeadingPosition);
    if (controller_) {
        box_->setText(controller_->text());
        connect(controller_, &TextController::textChanged, box_, [this](const QString& text) {
            if (box_->text() != text)
                box_->setText(text);
        });
    }
    connect(box_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (controller_)
            controller_->setText(text);
        if (options_.onChanged)
            options_.onChanged(text);
    });
}

QString CustomTextField2::text() const
{
    return box_->text();
}

std::optional<QString> CustomTextField2::check() const
{
    return options_.validator ? options_.validator(text()) : std::nullopt;
}
