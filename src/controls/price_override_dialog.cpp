/*
 * Lays out a small modal dialog with two number fields and a Submit button. Submit accepts
 * whatever the fields hold, so the caller has to read both texts and decide what empty, malformed
 * or doubly filled input means.
 */
#include "controls/price_override_dialog.h"

#include "controls/custom_button.h"
#include "controls/custom_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

PriceOverrideDialog::PriceOverrideDialog(QWidget* parent)
    : QDialog(parent)
    , m_subtotal(new CustomTextField({.hintText = QStringLiteral("Enter subtotal"), .inputType = KeyboardKind::number}))
    , m_total(new CustomTextField({.hintText = QStringLiteral("Enter total"), .inputType = KeyboardKind::number}))
{
    setObjectName(QStringLiteral("priceOverrideDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Price"));
    setStyleSheet(QStringLiteral("PriceOverrideDialog { background: white; }"));
    auto* orWord = new QLabel(QStringLiteral("or"));
    orWord->setAlignment(Qt::AlignCenter);
    auto* submit = new CustomButton(
        {.title = QStringLiteral("Submit"), .padding = QMargins(10, 10, 10, 10), .onPressed = [this] { accept(); }});
    submit->setDefault(true); // Enter in a field submits
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    // The fields and the label were made without a parent; adding them to this dialog's layout
    // makes the dialog their owner, so they are deleted with it.
    layout->addWidget(m_subtotal);
    layout->addWidget(orWord);
    layout->addWidget(m_total);
    layout->addWidget(submit, 0, Qt::AlignCenter);
    m_subtotal->setFocus();
}

// The raw text as typed, neither trimmed nor parsed.
QString PriceOverrideDialog::subtotal() const
{
    return m_subtotal->text();
}

QString PriceOverrideDialog::total() const
{
    return m_total->text();
}

#include "moc_price_override_dialog.cpp"
