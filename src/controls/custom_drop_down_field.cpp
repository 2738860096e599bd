#include "controls/custom_drop_down_field.h"
#include <QComboBox>

CustomDropDownField::CustomDropDownField(CustomDropDownFieldOptions options, QWidget* parent)
    : FormField({}, parent)
    , options_(std::move(options))
    , box_(new QComboBox(this))
{
    setFixedWidth(400);
    setBox(box_);
    box_->addItems(options_.items);
    box_->setPlaceholderText(options_.hintText);
    box_->setAccessibleName(options_.hintText);
    connect(box_, &QComboBox::currentIndexChanged, this, [this](int index) { setBoxState("empty", index < 0); });
    display(options_.value);
    setBoxState("empty", box_->currentIndex() < 0);
    connect(box_, &QComboBox::activated, this, [this](int index) {
        chosen_ = box_->itemText(index);
        if (options_.onChanged)
            options_.onChanged(*chosen_);
    });
}

QString CustomDropDownField::selection() const
{
    return box_->currentIndex() < 0 ? QString() : box_->currentText();
}

void CustomDropDownField::setValue(const std::optional<QString>& value)
{
    options_.value = value;
    if (!chosen_)
        display(value);
}

std::optional<QString> CustomDropDownField::check() const
{
    if (options_.validator)
        return options_.validator(selection());
    if (selection().isEmpty())
        return QStringLiteral("Please select a Business Type");
    return std::nullopt;
}

// A value that is not among the items shows as no selection.
void CustomDropDownField::display(const std::optional<QString>& text)
{
    box_->setCurrentIndex(text ? int(options_.items.indexOf(*text)) : -1);
}
