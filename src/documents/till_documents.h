#pragma once
#include "models/input/order_input.h"
#include "models/order_type.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

class QWidget;
struct User;

// Paper roll widths of the thermal printouts.
enum class RollWidth { mm80, mm57 };

// A kitchen ticket to print: the bill's unprinted entries ({"name", "qty", ...} records).
struct KotPrintRequest {
    QDateTime time;
    QStringList headings;
    std::vector<nlohmann::ordered_json> entries;
    QString tableNo;
    RollWidth width = RollWidth::mm80;
};

// The bill on the checkout screen with the figures shown there, for the share menu.
struct InvoiceShareRequest {
    OrderInputRef bill;
    OrderType orderType = OrderType::sale;
    QString invoiceNumber; // empty while not yet known
    QString subTotal;
    QString taxGst;
    QString grandTotal;
    // The screen's number as it is now (it may come after the menu opened); empty when unknown.
    std::function<QString()> latestInvoiceNumber;
    // Prints the receipt on the till's receipt printer; none: the menu offers no "Print receipt".
    std::function<void(const User& seller, const InvoiceShareRequest& request)> printReceipt;

    // This request with the latest invoice number, when one is known by now.
    InvoiceShareRequest withLatestNumber() const
    {
        InvoiceShareRequest latest = *this;
        if (latestInvoiceNumber) {
            const QString number = latestInvoiceNumber();
            if (!number.isEmpty())
                latest.invoiceNumber = number;
        }
        return latest;
    }
};

// What the till asks of the printed documents and the share menu. Both return at once; the
// document is made and opened in the background.
class TillDocuments {
public:
    virtual ~TillDocuments() = default;
    virtual void printKot(const KotPrintRequest& request) = 0;
    // Asks for the signed-in seller, then shows "Share Invoice" over `screen`.
    virtual void shareInvoice(QWidget* screen, const InvoiceShareRequest& request) = 0;
};
