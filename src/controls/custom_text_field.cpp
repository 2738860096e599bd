/*
 * Runs a line box whose edits pass through formatters before the screen hears of them. m_shown
 * holds the last accepted text, against which onEdited compares each edit. setValue updates box,
 * m_shown and note without calling onChanged, because textEdited fires only for the user's edits.
 */
#include "controls/custom_text_field.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "controls/line_box.h"
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

CustomTextField::CustomTextField(CustomTextFieldOptions options, QWidget* parent)
    : FormField(options.label, parent)
    , m_options(std::move(options))
    , m_box(makeLineBox(this, m_options.label, m_options.hintText, m_options.inputType))
{
    setMaximumWidth(400);
    setBox(m_box);
    m_box->setEchoMode(m_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
    m_box->setReadOnly(m_options.readOnly);
    setBoxState("locked", m_options.readOnly);
    m_box->setEnabled(!m_options.isDisabled);
    if (m_options.note) {
        m_note = new QLabel(this);
        m_note->setObjectName(QStringLiteral("fieldNote"));
        m_note->setFont(TextStyle{.size = 12}.font());
        m_note->setStyleSheet(QStringLiteral("color: %1; padding: 4px 10px 0 10px;").arg(theme::warningText.name()));
        m_note->setWordWrap(true);
        addUnderBox(m_note);
        // Needed when neither value nor initialValue is given, as setValue then never runs to
        // evaluate the note for the empty text.
        showNote();
    }
    if (const auto& shown = m_options.value ? m_options.value : m_options.initialValue)
        setValue(*shown);
    connect(m_box, &QLineEdit::textEdited, this, &CustomTextField::onEdited);
}

QString CustomTextField::text() const
{
    return m_box->text();
}

QString CustomTextField::noteText() const
{
    // isHidden() looks only at the label's own flag, so the note is reported even before the
    // window is on screen.
    return m_note && !m_note->isHidden() ? m_note->text() : QString();
}

void CustomTextField::setValue(const QString& text)
{
    m_shown = text;
    // Setting an equal text would still move the cursor to the end, which disturbs typing when the
    // screen passes the edit back.
    if (m_box->text() != text)
        m_box->setText(text);
    showNote();
}

void CustomTextField::showNote()
{
    if (!m_note)
        return;
    const QString note = m_options.note(text()).value_or(QString());
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    m_box->setAccessibleDescription(note);
}

void CustomTextField::save()
{
    if (m_options.onSaved)
        m_options.onSaved(text());
}

std::optional<QString> CustomTextField::check() const
{
    return m_options.validator ? m_options.validator(text()) : std::nullopt;
}

// If the box shows 12 and the user types a letter between the digits, edited is 1a2 with the
// cursor at 2. Formatters that drop letters give 12, so one character was removed and the cursor
// goes to 1. The result equals m_shown, so onChanged is not called. The setText here does not emit
// textEdited, so it cannot re-enter this method.
void CustomTextField::onEdited(const QString& edited)
{
    const QString kept = formatters::apply(m_options.inputFormatters, m_shown, edited);
    if (kept != edited) {
        const qsizetype removed = edited.size() - kept.size();
        const qsizetype cursor = std::clamp<qsizetype>(m_box->cursorPosition() - removed, 0, kept.size());
        m_box->setText(kept);
        m_box->setCursorPosition(int(cursor));
    }
    if (kept == m_shown)
        return;
    m_shown = kept;
    showNote();
    if (m_options.onChanged)
        m_options.onChanged(kept);
}

#include "moc_custom_text_field.cpp"
