#pragma once
#include "models/order_type.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>
#include <vector>

// What a refusal of a new order says about its invoice number. The web service answers 409 with
// "requestKey" when the number is held by another order of the shop: the "Idempotency-Key" that
// order was stored under (null when it had none).
enum class InvoiceClash {
    none, // not a clash of invoice numbers
    storedAsFirstSent, // held under one of the order's own keys: an earlier version of it is stored
    takenByAnother, // held under a key the order never went out under: another till's order
};

// `ownKeys`: every key the order has gone out under.
InvoiceClash invoiceClashOf(const std::exception& failure, const std::vector<QByteArray>& ownKeys);

// The number an order takes when its own was taken: the invoice number of `now`, a second later
// when that is the taken number itself.
QString nextInvoiceNumber(const QDateTime& now, const QString& taken);
// nextInvoiceNumber at the network time, the source of every invoice number.
QCoro::Task<QString> freshInvoiceNumber(QString taken);

// The one notice of each outcome.
QString storedAsFirstSentNotice(OrderType kind);
QString renumberedNotice(OrderType kind, const QString& taken, const QString& fresh);
