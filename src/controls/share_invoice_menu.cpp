/*
 * Offers the ways to share one invoice in a dialog that holds its own copies of the seller and the
 * request. Each entry's click leads to a handler: two of them open a further dialog and act on the
 * signal it sends back, while printing calls straight into the request. The function at the end
 * creates the menu and opens it without waiting for a result.
 */
#include "controls/share_invoice_menu.h"

#include "controls/invoice_documents_dialog.h"
#include "controls/share_entry_button.h"
#include "controls/whatsapp_number_dialog.h"
#include "documents/invoice_sharing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

ShareInvoiceMenu::ShareInvoiceMenu(QWidget* parent, User seller, InvoiceShareRequest request)
    : QDialog(parent)
    , m_seller(std::move(seller))
    , m_request(std::move(request))
{
    setObjectName(QStringLiteral("shareInvoiceMenu"));
    setWindowTitle(QStringLiteral("Share Invoice"));
    // Nobody keeps a pointer to the menu, so it frees itself on closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* title = new QLabel(QStringLiteral("Share Invoice"), this);
    title->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; font-weight: bold; }"));
    auto* close = new QToolButton(this);
    close->setIcon(QIcon(QStringLiteral(":/assets/icons/close.svg")));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    auto* header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch();
    header->addWidget(close, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    QPushButton* documents = shareEntryButton(QStringLiteral("Open pdf"), this);
    QPushButton* message = shareEntryButton(QStringLiteral("Whatsapp Message"), this);
    layout->addWidget(documents);
    layout->addWidget(message);
    connect(documents, &QPushButton::clicked, this, &ShareInvoiceMenu::_openDocuments);
    connect(message, &QPushButton::clicked, this, &ShareInvoiceMenu::_askNumber);
    // The request carries the print action as a callable; when it is empty, the entry is left out.
    if (m_request.printReceipt) {
        QPushButton* print = shareEntryButton(QStringLiteral("Print receipt"), this);
        layout->addWidget(print);
        // The number is asked for at the click, so what gets printed does not depend on the state
        // when the menu was built.
        connect(print, &QPushButton::clicked, this,
                [this] { m_request.printReceipt(m_seller, m_request.withLatestNumber()); });
    }
    setMinimumWidth(360);
}

void ShareInvoiceMenu::_openDocuments()
{
    // The dialog is a child of the menu and goes with it at the latest; otherwise it is deleted
    // when closed.
    auto* dialog = new InvoiceDocumentsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs once the user has chosen, so both the request's number and the time stamp are taken at
    // that moment.
    connect(dialog, &InvoiceDocumentsDialog::chosen, this, [this](InvoiceDocument document) {
        makeInvoiceDocument(document, m_seller, m_request.withLatestNumber(), QDateTime::currentDateTime());
    });
    dialog->open();
}

void ShareInvoiceMenu::_askNumber()
{
    auto* dialog = new WhatsappNumberDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &WhatsappNumberDialog::numberGiven, this, &ShareInvoiceMenu::_launchUrl);
    dialog->open();
}

void ShareInvoiceMenu::_launchUrl(const QString& number)
{
    launchInvoiceMessage(number, m_seller, m_request);
}

void openShareModal(QWidget* screen, const User& seller, const InvoiceShareRequest& request)
{
    // The parent is the top-level window, not the screen inside it; without a screen the menu
    // opens with no parent.
    auto* menu = new ShareInvoiceMenu(screen ? screen->window() : nullptr, seller, request);
    menu->open();
}

#include "moc_share_invoice_menu.cpp"
