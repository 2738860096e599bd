#pragma once
#include "models/input/order_input.h"
#include "models/order_type.h"
#include "state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <variant>

struct CheckoutInitial {};
struct CheckoutLoading {};
struct CheckoutSuccess {};
struct CheckoutError {}; // the failure's one notice has been shown

using CheckoutState = std::variant<CheckoutInitial, CheckoutLoading, CheckoutSuccess, CheckoutError>;

// Sends a checked-out bill as a new order and publishes the outcome; every failure ends in CheckoutError.
// A bill sent once keeps the invoice number and key of that first send (OrderInput::submission), and
// every later send of it uses them: a retry after a lost reply is stored once by the web service.
class CheckoutCubit : public Cubit<CheckoutState> {
public:
    CheckoutCubit() : Cubit(CheckoutInitial{}) {}

    QCoro::Task<> createSalesOrder(OrderInputRef bill, QString invoiceNumber);
    QCoro::Task<> createPurchaseOrder(OrderInputRef bill, QString invoiceNumber);

private:
    QCoro::Task<> createOrder(OrderType kind, OrderInputRef bill, QString invoiceNumber);
};
