/*
 * Keeps a line box and a TextController in step in both directions. A user's edit goes to the
 * controller and then to onChanged, while a change in the controller is written to the box.
 * Without a controller the field still works on the box's text alone.
 */
#include "controls/custom_text_field2.h"
#include "controls/line_box.h"
#include "controls/text_controller.h"
#include <QLineEdit>

CustomTextField2::CustomTextField2(TextController* controller, CustomTextField2Options options, QWidget* parent)
    : FormField(options.label, parent)
    , m_controller(controller)
    , m_options(std::move(options))
    , m_box(makeLineBox(this, m_options.label, m_options.hintText, m_options.inputType))
{
    setBox(m_box);
    if (!m_options.prefixIcon.isNull())
        m_box->addAction(m_options.prefixIcon, QLineEdit::LeadingPosition)->setText(m_options.hintText);
    if (m_controller) {
        m_box->setText(m_controller->text());
        // The controller's signal also answers the user's own edit; the comparison stops that echo
        // from resetting the cursor.
        connect(m_controller, &TextController::textChanged, m_box, [this](const QString& text) {
            if (m_box->text() != text)
                m_box->setText(text);
        });
    }
    connect(m_box, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Checked on each edit because the QPointer turns null once the controller is destroyed.
        // It is updated before onChanged, so a handler that reads the controller finds the new
        // text.
        if (m_controller)
            m_controller->setText(text);
        if (m_options.onChanged)
            m_options.onChanged(text);
    });
}

QString CustomTextField2::text() const
{
    return m_box->text();
}

std::optional<QString> CustomTextField2::check() const
{
    return m_options.validator ? m_options.validator(text()) : std::nullopt;
}

#include "moc_custom_text_field2.cpp"
