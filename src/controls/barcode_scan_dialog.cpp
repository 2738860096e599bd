/*
 * Gets one barcode either from the text field or from a picture file. Both ways end in
 * acceptCode(), which stores the code and closes the dialog as accepted; Cancel rejects it and
 * stores nothing. A picture without a readable code leaves the dialog open with a message, so the
 * user can try again or type.
 */
#include "controls/barcode_scan_dialog.h"

#include "app/owned_task.h"
#include "app/theme.h"
#include "controls/picture_file_dialog.h"
#include "platform/barcode_scanner.h"
#include "platform/image_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BarcodeScanDialog::BarcodeScanDialog(QWidget* parent)
    : QDialog(parent)
    , m_input(new QLineEdit(this))
    , m_message(new QLabel(this))
    , m_fromPicture(new QPushButton(QStringLiteral("From picture"), this))
{
    setObjectName(QStringLiteral("barcodeScanDialog"));
    setWindowTitle(QStringLiteral("Scan barcode"));
    auto* prompt = new QLabel(QStringLiteral("Scan the barcode, or type it and press Enter."), this);
    m_input->setPlaceholderText(QStringLiteral("Scanned code"));
    m_input->setAccessibleName(QStringLiteral("Scanned code"));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(theme::errorRed.name()));
    m_message->setWordWrap(true);
    m_message->hide();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {m_fromPicture, cancel}) {
        button->setAccessibleName(button->text());
        // In a dialog, Enter also presses an auto-default button. Without this, Enter in the field
        // would open the picture chooser or cancel as well as accept the code.
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_fromPicture);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_input);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_input, &QLineEdit::returnPressed, this, &BarcodeScanDialog::acceptTyped);
    connect(m_fromPicture, &QPushButton::clicked, this, [this] { tasks::runFor(this, readFromPicture()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_input->setFocus();
}

void BarcodeScanDialog::acceptTyped()
{
    const QString typed = m_input->text().trimmed();
    // Blank input is ignored and the dialog stays open; " 4006 " is accepted as "4006".
    if (!typed.isEmpty())
        acceptCode(typed);
}

QCoro::Task<> BarcodeScanDialog::readFromPicture()
{
    // Off while the chooser is open, so a second click cannot start another read beside this one.
    m_fromPicture->setEnabled(false);
    const QString title = QStringLiteral("Picture of a barcode");
    const QString path = co_await tasks::whileAlive(this, choosePictureFile(this, title));
    m_fromPicture->setEnabled(true);
    // No path means no picture was chosen: the dialog stays as it was, with no message.
    if (path.isEmpty())
        co_return;
    const QString found = decodeBarcode(readUprightImage(path));
    if (found.isEmpty()) {
        m_message->setText(QStringLiteral("No barcode was found in this picture."));
        m_message->show();
        co_return;
    }
    acceptCode(found);
}

void BarcodeScanDialog::acceptCode(const QString& code)
{
    // Stored before accept(), which emits its signals at once: a slot that reads the code there
    // must already find it.
    m_code = code;
    accept();
}

#include "moc_barcode_scan_dialog.cpp"
