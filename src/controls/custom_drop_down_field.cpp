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

// A stored value outside the items is shown as one more entry, so an unchanged form keeps it.
void CustomDropDownField::display(const std::optional<QString>& text)
{
    if (box_->count() > options_.items.size())
        box_->removeItem(box_->count() - 1); // the previous value's own entry
    const bool outside = text && !text->isEmpty() && !options_.items.contains(*text);
    if (outside)
        box_->addItem(*text);
    box_->setCurrentIndex(text && !text->isEmpty() ? box_->findText(*text, Qt::MatchExactly) : -1);
}
