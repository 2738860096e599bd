#pragma once
#include "documents/document_output.h"
#include "models/input/order_input.h"
#include "models/order_type.h"
#include "models/user.h"

#include <QFuture>
#include <QString>

// What the A4 invoice prints, as the checkout screen hands it over.
struct InvoiceInput {
    QString sellerName;
    QString dateText; // date-time text; its first 10 characters are printed
    QString gstTotal;
    QString invoiceNumber;
    OrderInput bill;
    OrderType kind = OrderType::sale;
    QString subTotal;
    User seller;
};

// The A4 invoice as PDF bytes: pages of 595.28 x 841.89 points with 2 cm margins; a long bill goes on
// over further pages under the column headings again. Throws DocumentError when a figure it needs is
// not a number.
QByteArray invoicePdf(const InvoiceInput& invoice);

// Makes "Invoice.pdf" in the documents folder off the window's thread and opens it.
QFuture<documents::DocumentResult> generatePdf(const QString& sellerName, const QString& dateText,
                                               const QString& gstTotal, const QString& invoiceNumber,
                                               const OrderInput& bill, OrderType kind, const QString& subTotal,
                                               const User& seller);
