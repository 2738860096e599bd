#pragma once
#include "documents/till_documents.h"

// The till's documents on this desktop: kitchen tickets as "KOT.pdf", the invoice through the share menu.
class DesktopTillDocuments : public TillDocuments {
public:
    void printKot(const KotPrintRequest& request) override;
    void shareInvoice(QWidget* screen, const InvoiceShareRequest& request) override;
};
