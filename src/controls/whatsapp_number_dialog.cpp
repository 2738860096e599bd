/*
 * Builds a small form whose "Yes" button and Enter key each pass the typed text through a rule of
 * their own and emit numberGiven with the result. Neither closes the dialog, so whoever receives
 * the signal has to do that.
 */
#include "controls/whatsapp_number_dialog.h"

#include "documents/invoice_message.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

WhatsappNumberDialog::WhatsappNumberDialog(QWidget* parent) : QDialog(parent), m_number(new QLineEdit(this))
{
    setObjectName(QStringLiteral("whatsappNumberDialog"));
    setWindowTitle(QStringLiteral("Whatsapp Message"));
    auto* title = new QLabel(QStringLiteral("Enter Whatsapp numer\n(10-digit number only)"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel { font-size: 17px; font-weight: bold; color: black; }"));
    const QString hint = QStringLiteral("Enter 10-digit number");
    m_number->setPlaceholderText(hint);
    m_number->setAccessibleName(hint);

    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {yes, cancel}) {
        button->setAccessibleName(button->text());
        // A dialog's auto-default button is also clicked by Enter, which would run the rule for
        // "Yes" on top of the one for Enter below.
        button->setAutoDefault(false);
    }
    // The rule returns an optional: when it holds no number, nothing is emitted and the text stays
    // for correction.
    connect(yes, &QPushButton::clicked, this, [this] {
        if (const auto number = documents::numberOnYes(m_number->text()))
            Q_EMIT numberGiven(*number);
    });
    // Enter goes through numberOnEnter, not numberOnYes, so a change to one rule does not reach
    // the other.
    connect(m_number, &QLineEdit::returnPressed, this, [this] {
        if (const auto number = documents::numberOnEnter(m_number->text()))
            Q_EMIT numberGiven(*number);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(yes);
    actions->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_number);
    layout->addLayout(actions);
    m_number->setFocus();
}

#include "moc_whatsapp_number_dialog.cpp"
