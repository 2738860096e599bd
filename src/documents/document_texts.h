#pragma once
#include "models/input/order_input.h"
#include "models/money.h"
#include "models/order_type.h"
#include "models/user.h"
#include "documents/till_documents.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The texts the printed documents show, worked out from the bill and the seller.
namespace documents {

// A copy of the bill whose lines and products are its own, to read off the window's thread.
OrderInput detachedCopy(const OrderInput& bill);

// The text form of a value: a record is "{key: value, key: value}", a list "[a, b]", null "null".
QString valueText(const nlohmann::ordered_json& value);

// The invoice's four seller address lines: the address's text form cut at every ",", the first piece
// without "{", the second and third without blanks, the fourth without "}" and blanks. Only the pieces
// there are; none when the seller has no address.
QStringList invoiceAddressLines(const nlohmann::ordered_json& address);

// The receipt's four address lines: each piece cleaned of brackets, commas and the "locality:",
// "city:", "state:" and "country:" labels, blanks kept. Only the pieces there are; none without address.
QStringList receiptAddressLines(const nlohmann::ordered_json& address);

// "GSTIN " and the seller's GSTIN in capitals; nothing when it is absent, empty or "null".
std::optional<QString> gstinLine(const User& seller);

// The invoice number's hour and minute (its 9th to 12th characters) as "13:45".
QString invoiceClockText(const QString& invoiceNumber);

// The number a text reads as (blanks around it allowed); DocumentError naming `what` otherwise.
double numberIn(const QString& text, const QString& what);
// numberIn taken to paise; DocumentError as there, and for a number beyond any amount.
Money amountIn(const QString& text, const QString& what);

// One line row of the A4 invoice.
struct InvoiceLineRow {
    QString name; // the product's name padded with blanks and cut to 30 characters
    QString quantity;
    QString ratePerUnit;
    std::optional<QString> gstPerUnit; // nothing: the product has no GST ("NA")
    QString amount;
};
// Throws DocumentError when a base price needed for the rate does not read as a number.
InvoiceLineRow invoiceLineRow(const OrderItemInput& line, OrderType kind);

// The three totals of the A4 invoice; nothing stands for the "0.0" of an absent figure.
struct InvoiceTotals {
    std::optional<QString> subTotal;
    std::optional<QString> gstTotal;
    std::optional<QString> netTotal;
};
// Throws DocumentError when a present figure does not read as a number.
InvoiceTotals invoiceTotals(const QString& subTotal, const QString& gstTotal);

// The sizes (points) of a receipt's texts and the spaces that differ between the roll widths.
struct ReceiptSizes {
    int sellerName;
    int address;
    int invoiceRow;
    int clockRow;
    double afterInvoiceTable;
    int itemRow;
    double quantityGap;
    int totals;
    int grandTotal;
    double aroundClosingRule;
    int closingLine;
    bool closingBold;
};
ReceiptSizes receiptSizes(RollWidth width);

// A kitchen ticket entry's cell: the value under `key` as text, "null" when missing.
QString kotCell(const nlohmann::ordered_json& entry, const char* key);

} // namespace documents
