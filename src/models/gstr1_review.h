#pragma once
#include "models/json_reader.h"
#include "models/money.h"

#include <QString>
#include <QStringList>
#include <vector>

// The sums of one section of a GSTR-1: how many rows or invoices, and its taxable value and taxes.
struct GstSectionSums {
    QString section; // "b2b", "b2cl", "b2cs", "nil", "hsn_b2b", "hsn_b2c", "doc_issue"
    qint64 count = 0;
    Money taxableValue;
    Money igst;
    Money cgst;
    Money sgst;
    Money cess;
};

// A bill the return keeps out of B2B, with why.
struct BillKeptOutOfB2b {
    QString invoiceNumber;
    QString invoiceDate; // dd-mm-yyyy
    QString gstin;
    QStringList reasons; // the words the owner reads, one per reason
};

// A bill stored before lines kept their GST figures, with what the return had to derive for it.
struct DerivedBill {
    QString invoiceNumber;
    QString invoiceDate;
    QStringList what;
};

// What the till shows of a GSTR-1 reply: the return's own "gstin" and "fp" and its "review".
struct Gstr1Review {
    QString gstin; // empty for a shop without one
    QString period; // "fp": MMYYYY, the last month of a quarter
    QString from; // dd-mm-yyyy
    QString to;
    std::vector<GstSectionSums> summary; // in the reply's order
    std::vector<BillKeptOutOfB2b> keptOutOfB2b;
    std::vector<DerivedBill> derived;

    // Throws models::ReadError when a key is missing or of the wrong kind, or an amount is not exact.
    static Gstr1Review fromMap(const models::json& reply);
};

// The title the till shows for a section key: "B2B", "B2C large", ...; the key itself when unknown.
QString gstSectionTitle(const QString& section);

// One line per reason: "INV-005 of 18-12-2026: Check the GSTIN: …".
QStringList keptOutOfB2bLines(const std::vector<BillKeptOutOfB2b>& bills);
// One line per bill: "OLD-010 of 18-12-2026: rate and tax from …; place of supply: …".
QStringList derivedBillLines(const std::vector<DerivedBill>& bills);
