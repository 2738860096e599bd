/*
 * Wraps a combo box that shows the screen's value until a choice is made, by the user or through
 * choose, and from then on ignores new values. setValue, choose and setItems show their text
 * through display, which keeps at most one extra entry after the regular items. The "empty" box
 * state follows whether an entry is selected.
 */
#include "controls/custom_drop_down_field.h"
#include "controls/readable_drop_down.h"
#include <QComboBox>
#include <QSignalBlocker>

CustomDropDownField::CustomDropDownField(CustomDropDownFieldOptions options, QWidget* parent)
    : FormField(options.label, parent)
    , m_options(std::move(options))
    , m_box(new QComboBox(this))
{
    setFixedWidth(400);
    setBox(m_box);
    makeListReadable(m_box);
    m_box->addItems(m_options.items);
    m_box->setPlaceholderText(m_options.hintText);
    m_box->setAccessibleName(m_options.label.isEmpty() ? m_options.hintText : m_options.label);
    connect(m_box, &QComboBox::currentIndexChanged, this, [this](int index) { setBoxState("empty", index < 0); });
    display(m_options.value);
    // Set by hand too, since no signal fires when display leaves the index unchanged.
    setBoxState("empty", m_box->currentIndex() < 0);
    // activated fires only for the user's own action, so display, setValue and choose never reach
    // onChanged.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        m_chosen = m_box->itemText(index);
        if (m_options.onChanged)
            m_options.onChanged(*m_chosen);
    });
}

QString CustomDropDownField::selection() const
{
    return m_box->currentIndex() < 0 ? QString() : m_box->currentText();
}

void CustomDropDownField::setValue(const std::optional<QString>& value)
{
    m_options.value = value;
    if (!m_chosen)
        display(value);
}

void CustomDropDownField::choose(const QString& text)
{
    m_chosen = text;
    display(text);
}

void CustomDropDownField::setItems(const QStringList& items)
{
    // The selection must be read before clear() loses it. Signals are blocked during the refill,
    // so the "empty" state is updated by hand afterwards. A selection missing from the new items
    // returns as the extra entry.
    const QString shown = selection();
    const QSignalBlocker quiet(m_box);
    m_box->clear();
    m_options.items = items;
    m_box->addItems(items);
    display(shown);
    setBoxState("empty", m_box->currentIndex() < 0);
}

std::optional<QString> CustomDropDownField::check() const
{
    // A validator replaces the check for a selection entirely and receives an empty string when
    // nothing is selected.
    if (m_options.validator)
        return m_options.validator(selection());
    if (selection().isEmpty())
        return QStringLiteral("Please select a Business Type");
    return std::nullopt;
}

// A stored value outside the items is shown as one more entry, so an unchanged form keeps it.
void CustomDropDownField::display(const std::optional<QString>& text)
{
    // With items A and B and the value C, the box holds three entries against two items, so the
    // next call removes C first. This relies on m_options.items matching the box's regular
    // entries.
    if (m_box->count() > m_options.items.size())
        m_box->removeItem(m_box->count() - 1); // the previous value's own entry
    const bool outside = text && !text->isEmpty() && !m_options.items.contains(*text);
    if (outside)
        m_box->addItem(*text);
    m_box->setCurrentIndex(text && !text->isEmpty() ? m_box->findText(*text, Qt::MatchExactly) : -1);
}

#include "moc_custom_drop_down_field.cpp"
