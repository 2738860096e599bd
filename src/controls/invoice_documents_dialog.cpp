/*
 * Offers one button per paper size in a column and turns a click into a signal carrying the
 * matching document.
 */
#include "controls/invoice_documents_dialog.h"

#include "controls/share_entry_button.h"

#include <QVBoxLayout>

InvoiceDocumentsDialog::InvoiceDocumentsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("invoiceDocumentsDialog"));
    setWindowTitle(QStringLiteral("Open pdf"));
    auto* layout = new QVBoxLayout(this);
    const std::pair<const char*, InvoiceDocument> choices[]
        = {{"58mm", InvoiceDocument::mm58}, {"80mm", InvoiceDocument::mm80}, {"A4", InvoiceDocument::a4}};
    for (const auto& [title, document] : choices) {
        QPushButton* entry = shareEntryButton(QString::fromLatin1(title), this);
        layout->addWidget(entry);
        connect(entry, &QPushButton::clicked, this, [this, document] {
            // The dialog is closed before the signal goes out, so a directly connected slot that
            // opens another window does not find this one still in front.
            accept();
            Q_EMIT chosen(document);
        });
    }
}

#include "moc_invoice_documents_dialog.cpp"
