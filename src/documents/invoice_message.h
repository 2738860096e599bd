#pragma once
#include "models/input/order_input.h"
#include "models/user.h"

#include <QDate>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// The invoice sent as a chat message: its text, the click-to-chat link and the number rules.
namespace documents {

// The message for `lines` dated `today`. The amount texts go in as given; the grand total is their
// sum. Throws DocumentError when the subtotal or the GST total is not a number.
QString invoiceMessage(const User& seller, const std::optional<QString>& modeOfPayment, const QString& subTotal,
                       const QString& gstTotal, const std::vector<OrderItemInput>& lines, QDate today);

// `base` + "91" + the number, then "?text=" and the message percent-encoded (UTF-8) as a query value.
QUrl chatLink(const QString& base, const QString& number, const QString& message);

// The number the dialog's "Yes" sends: the typed text must be exactly 10 characters and read, trimmed,
// as a whole number. Enter asks the same of the trimmed text.
std::optional<QString> numberOnYes(const QString& typed);
std::optional<QString> numberOnEnter(const QString& typed);

} // namespace documents
