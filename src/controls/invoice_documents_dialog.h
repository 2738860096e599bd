#pragma once
#include "documents/invoice_sharing.h"

#include <QDialog>

// The documents dialog: "58mm", "80mm" and "A4". A choice closes it at once and is announced.
// Object name "invoiceDocumentsDialog".
class InvoiceDocumentsDialog : public QDialog {
    Q_OBJECT
public:
    explicit InvoiceDocumentsDialog(QWidget* parent);

Q_SIGNALS:
    void chosen(InvoiceDocument document);
};
