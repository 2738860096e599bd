#pragma once
#include "documents/till_documents.h"
#include "models/user.h"

#include <QDialog>

// "Share Invoice": "Open pdf" (the documents dialog), "Whatsapp Message" (the number dialog), each opened
// over the menu, and "Print receipt" when the request can print; the menu stays until its close mark or
// Escape. Object name "shareInvoiceMenu".
class ShareInvoiceMenu : public QDialog {
    Q_OBJECT
public:
    ShareInvoiceMenu(QWidget* parent, User seller, InvoiceShareRequest request);

private:
    void _openDocuments();
    void _askNumber();
    void _launchUrl(const QString& number);

    User m_seller;
    InvoiceShareRequest m_request;
};

// Shows the share menu over `screen` for the seller.
void openShareModal(QWidget* screen, const User& seller, const InvoiceShareRequest& request);
