#pragma once
#include "documents/document_output.h"
#include "documents/till_documents.h"
#include "models/input/order_input.h"
#include "models/user.h"

#include <QDateTime>
#include <QFuture>

// What a till receipt prints, as the checkout screen hands it over.
struct ReceiptInput {
    QDateTime time; // gives the printed date
    QString gstTotal;
    QString invoiceNumber;
    OrderInput bill;
    QString subTotal;
    QString grandTotal;
    User seller;
    RollWidth width = RollWidth::mm80;
};

// The receipt as PDF bytes: one page the roll's width (226.77 or 161.57 points) as long as its content.
QByteArray receiptPdf(const ReceiptInput& receipt);

// Till receipts: "Invoice.pdf" in the documents folder, made off the window's thread and opened.
class PdfUI {
public:
    static QFuture<documents::DocumentResult> generate80mmPdf(const QDateTime& time, const QString& gstTotal,
                                                              const QString& invoiceNumber, const OrderInput& bill,
                                                              const QString& subTotal, const QString& grandTotal,
                                                              const User& seller);
    static QFuture<documents::DocumentResult> generate57mmPdf(const QDateTime& time, const QString& gstTotal,
                                                              const QString& invoiceNumber, const OrderInput& bill,
                                                              const QString& subTotal, const QString& grandTotal,
                                                              const User& seller);
};

// The page width of a roll, in points.
double rollWidthPoints(RollWidth width);
