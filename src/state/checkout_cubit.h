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
struct CheckoutLoading {};
struct CheckoutSuccess {};
// The failure's one notice has been shown. `unsent`: the request went unanswered; it is the very
// order of this attempt, ready for the outbox.
struct CheckoutError {
    std::optional<OutboxEntry> unsent;
};

using CheckoutState = std::variant<CheckoutInitial, CheckoutLoading, CheckoutSuccess, CheckoutError>;

// Sends a checked-out bill as a new order and publishes the outcome; every failure ends in CheckoutError.
// A bill sent once keeps the invoice number and key of that first send (OrderInput::submission), and
// every later send of it uses them: a retry after a lost reply is stored once by the web service.
class CheckoutCubit : public Cubit<CheckoutState> {
public:
    // `sending` runs once the bill carries the number and key it is sent with, before the request.
    explicit CheckoutCubit(std::function<void()> sending = {}) : Cubit(CheckoutInitial{}), m_sending(std::move(sending))
    {}

    QCoro::Task<> createSalesOrder(OrderInputRef bill, QString invoiceNumber);
    QCoro::Task<> createPurchaseOrder(OrderInputRef bill, QString invoiceNumber);

private:
    QCoro::Task<> createOrder(OrderType kind, OrderInputRef bill, QString invoiceNumber);

    std::function<void()> m_sending;
};
