/*
 * Stacks an optional label, the control's box and a message line, and keeps the box's look in step
 * with the validator's verdict. A subclass supplies the box through setBox() and the verdict
 * through check(). validate() passes that verdict to showError(), which sets the message and the
 * box's "invalid" property, and the style sheet draws the border from it.
 */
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
    // The focus and invalid rules weigh the same, so the later one wins and an invalid box stays
    // red while focused. The locked rule with focus weighs more than either and keeps its grey
    // border.
    return QStringLiteral(
               "%1 { border: 1px solid #9E9E9E; border-radius: 10px; padding: 2px 10px; "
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
    , m_layout(new QVBoxLayout(this))
    , m_error(new QLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (!label.isEmpty()) {
        auto* title = new QLabel(label, this);
        const TextStyle style = largeTitleStyle();
        title->setFont(style.font());
        title->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
        m_layout->addWidget(title);
        m_layout->addSpacing(5);
    }
    m_error->setFont(TextStyle{.size = 12}.font());
    m_error->setStyleSheet(QStringLiteral("color: %1; padding: 4px 10px 0 10px;").arg(theme::errorRed.name()));
    m_error->setWordWrap(true);
    m_error->hide();
    m_layout->addWidget(m_error);
}

void FormField::setBox(QWidget* box)
{
    m_box = box;
    // Focus given to the field goes on to its box.
    setFocusProxy(box);
    // The selector uses the meta object's class name, so a box class without Q_OBJECT is styled
    // under its base class's name. Any style sheet set on the box before is replaced.
    box->setStyleSheet(boxStyleSheet(box->metaObject()->className()));
    m_layout->insertWidget(m_layout->indexOf(m_error), box);
}

void FormField::addUnderBox(QWidget* widget)
{
    // Inserts just above the message line, so call it after setBox(), or the widget ends up above
    // the box. Repeated calls stack downwards in call order.
    m_layout->insertWidget(m_layout->indexOf(m_error), widget);
}

bool FormField::validate()
{
    const std::optional<QString> message = check();
    showError(message.value_or(QString()));
    // A validator must return nothing for a good value: an empty string shows no message but still
    // counts as invalid.
    return !message;
}

QString FormField::errorText() const
{
    // isHidden() is false for a message waiting in a field not yet on screen, where isVisible()
    // would lose it.
    return m_error->isHidden() ? QString() : m_error->text();
}

void FormField::showError(const QString& message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    if (m_box)
        setBoxState("invalid", !message.isEmpty());
}

void FormField::setBoxState(const char* name, bool on)
{
    m_box->setProperty(name, on);
    // Changing a property does not restyle a widget by itself; unpolishing and polishing makes the
    // style sheet's property selectors apply anew. Needs a box, so setBox() must come first.
    m_box->style()->unpolish(m_box);
    m_box->style()->polish(m_box);
}

#include "moc_form_field.cpp"
