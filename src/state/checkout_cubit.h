#pragma once
#include "models/input/order_input.h"
#include "models/order_type.h"
#include "state/cubit.h"
#include "stores/outbox_rules.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

struct CheckoutInitial {};
// `attempt`: the very order on its way, ready for the outbox should its answer be long in coming.
struct CheckoutLoading {
    OutboxEntry attempt;
};
// The web service holds the order. `notice`: the words to show instead of the usual success, when
// it holds an earlier version of the bill or the bill took a fresh invoice number.
struct CheckoutSuccess {
    std::optional<QString> notice;
};
// The failure's one notice has been shown. `unsent`: the request went unanswered; it is the very
// order of this attempt, ready for the outbox.
struct CheckoutError {
    std::optional<OutboxEntry> unsent;
};

using CheckoutState = std::variant<CheckoutInitial, CheckoutLoading, CheckoutSuccess, CheckoutError>;

// Sends a checked-out bill as a new order and publishes the outcome; every failure ends in CheckoutError.
// A bill sent once keeps the invoice number of that first send (OrderInput::submission) and every key
// it went out under; the same body goes again under the same key, so a retry after a lost reply is
// stored once by the web service. When the number is held by another order of the shop, the web
// service names that order's key: one of the bill's own means the bill is stored as first sent
// (success, with its notice); any other means another till took the number, and the bill is sent
// again under a fresh number and key (success names the new number).
class CheckoutCubit : public Cubit<CheckoutState> {
public:
    // `sending` runs once the bill carries the number and key it is sent with, before the request.
    explicit CheckoutCubit(std::function<void()> sending = {}) : Cubit(CheckoutInitial{}), m_sending(std::move(sending))
    {}

    QCoro::Task<> createSalesOrder(OrderInputRef bill, QString invoiceNumber);
    QCoro::Task<> createPurchaseOrder(OrderInputRef bill, QString invoiceNumber);

    // The number the bill goes out with: that of its first send, else the latest made from the network
    // time; empty until the network time has answered.
    QString invoiceNumber(const OrderInput& bill) const;
    // Makes a number from the network time, unless the bill keeps the number of its first send or a
    // number is being made; each answer replaces the number before it.
    void makeInvoiceNumber(const OrderInput& bill);

    // What "Send later" keeps: the order on its way, or the unanswered one while the bill is as it
    // went out; a bill changed since must be sent as it is now.
    struct NothingToKeep {};
    struct BillChanged {};
    using Later = std::variant<NothingToKeep, BillChanged, OutboxEntry>;
    Later orderForLater(const OrderInput& bill) const;

private:
    QCoro::Task<> createOrder(OrderType kind, OrderInputRef bill, QString invoiceNumber);
    QCoro::Task<> _send(OrderType kind, OrderInputRef bill);
    std::optional<CheckoutState> _failed(const std::exception& failure);
    QCoro::Task<> _askTime();

    std::function<void()> m_sending;
    std::optional<OutboxEntry> m_attempt; // the order as it last went out
    std::optional<QString> m_renumbered; // the notice of a fresh number this Save took
    QString m_invoiceNumber;
    bool m_askingTime = false;
};
