#pragma once
// The sales and purchases of a return period as the GST returns see them: each bill with its
// lines' figures (kept at the moment of sale, or derived for bills stored before), its buyer's
// GSTIN and place of supply, classified once for both returns.
#include "api.h"
#include "gst_line.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kestrova {

// Milliseconds from `fromMs` (included) to `toMs` (excluded), in the server's local time.
struct ReturnPeriod {
    QString fp; // MMYYYY of the return: the month, or a quarter's last month
    qint64 fromMs = 0, toMs = 0;
};
// "MMYYYY", and optionally the quarter 1..4 of the financial year (April to March) that holds
// that month; 400 with a message when either is malformed.
ReturnPeriod returnPeriod(const QString& period, const QString& quarter);

struct GstLine {
    qint64 quantity = 0;
    LineTax tax; // rate 0: nil-rated
    QString hsnCode, uqc, description;
};

// Why a bill with a buyer's GSTIN stays out of B2B.
struct B2bBar {
    QString code; // "gstin", "hsn" or "invoiceNumber"
    QString message;
};

struct GstBill {
    QString invoiceNumber;
    qint64 createdMs = 0;
    qint64 totalPaise = 0;
    bool cancelled = false; // a deleted order
    QString buyerGstin; // as typed; empty when none
    bool registered = false; // the buyer's GSTIN is valid and the bill may go to B2B
    QString placeOfSupply; // empty when neither the bill nor the shop names a state
    bool interState = false;
    std::vector<GstLine> lines;
    std::vector<B2bBar> b2bBars; // set only for a bill with a buyer's GSTIN
    QStringList derived; // what was derived for a bill stored before its figures were kept
    int linesWithoutHsn = 0;
};

// Calls onBill for each sale of the period (cancelled ones too), in the order they were made.
// The caller holds the read snapshot. The bill given is reused for the next.
void eachSale(const Shop& shop, const ReturnPeriod& period, const std::function<void(const GstBill&)>& onBill);
// The same for the purchases that are not deleted; buyerGstin is the supplier's GSTIN then, and
// registered tells whether it is valid.
void eachPurchase(const Shop& shop, const ReturnPeriod& period, const std::function<void(const GstBill&)>& onBill);

// dd-mm-yyyy of a time in the server's local time.
QString invoiceDate(qint64 ms);

} // namespace kestrova
