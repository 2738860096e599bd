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
    , input_(new QLineEdit(this))
    , message_(new QLabel(this))
    , fromPicture_(new QPushButton(QStringLiteral("From picture"), this))
{
    setObjectName(QStringLiteral("barcodeScanDialog"));
    setWindowTitle(QStringLiteral("Scan barcode"));
    auto* prompt = new QLabel(QStringLiteral("Scan the barcode, or type it and press Enter."), this);
    input_->setPlaceholderText(QStringLiteral("Scanned code"));
    input_->setAccessibleName(QStringLiteral("Scanned code"));
    message_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::errorRed.name()));
    message_->setWordWrap(true);
    message_->hide();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {fromPicture_, cancel}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fromPicture_);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(input_);
    layout->addWidget(message_);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(input_, &QLineEdit::returnPressed, this, &BarcodeScanDialog::acceptTyped);
    connect(fromPicture_, &QPushButton::clicked, this, [this] { tasks::runFor(this, readFromPicture()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    input_->setFocus();
}

void BarcodeScanDialog::acceptTyped()
{
    const QString typed = input_->text().trimmed();
    if (!typed.isEmpty())
        acceptCode(typed);
}

QCoro::Task<> BarcodeScanDialog::readFromPicture()
{
    fromPicture_->setEnabled(false);
    const QString title = QStringLiteral("Picture of a barcode");
    const QString path = co_await tasks::whileAlive(this, choosePictureFile(this, title));
    fromPicture_->setEnabled(true);
    if (path.isEmpty())
        co_return;
    const QString found = decodeBarcode(readUprightImage(path));
    if (found.isEmpty()) {
        message_->setText(QStringLiteral("No barcode was found in this picture."));
        message_->show();
        co_return;
    }
    acceptCode(found);
}

void BarcodeScanDialog::acceptCode(const QString& code)
{
    code_ = code;
    accept();
}
