#pragma once
#include "models/online_order.h"
#include "state/cubit.h"
#include "state/online_order_filters.h"

#include <QDate>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

// A list of orders that never changes once made, shared by the states that show it.
using OnlineOrders = std::shared_ptr<const std::vector<OnlineOrder>>;

// What the online order screen shows besides its progress indicator.
struct OnlineOrderView {
    QString stateFilter = online_order::allLabel;
    QString startText = online_order::startHint;
    QString endText = online_order::endHint;
    OnlineOrders all = std::make_shared<const std::vector<OnlineOrder>>(); // newest first: the reverse of the reply
    OnlineOrders shown = std::make_shared<const std::vector<OnlineOrder>>(); // the cards of the grid

    bool dateRowShown() const { return online_order::dateRowShown(stateFilter); }
    bool showsActions() const { return stateFilter == online_order::pendingLabel; }
};

struct OnlineOrderInitial {};
struct OnlineOrderLoading {};
struct OnlineOrderListRender {
    OnlineOrderView view;
};
// A failed request: its notice has been shown, and the view is the one from before the request.
struct OnlineOrderError {
    QString message;
    OnlineOrderView view;
};

using OnlineOrderState = std::variant<OnlineOrderInitial, OnlineOrderLoading, OnlineOrderListRender, OnlineOrderError>;

// Reads, filters, accepts and rejects the orders customers placed online. Every operation catches
// its failures, so a screen may start one without awaiting it.
class OnlineOrderCubit : public Cubit<OnlineOrderState> {
public:
    OnlineOrderCubit() : Cubit(OnlineOrderInitial{}) {}

    // Loading, then the orders newest first under the chosen state label ("ALL": every order).
    QCoro::Task<> orderHistory();
    // "ALL" shows every order and reads them again; another label shows the orders in that state.
    QCoro::Task<> chooseState(QString label);
    // Each sets its bound; once both are set the orders between them are shown.
    void pickStartDate(const QDate& picked);
    void pickEndDate(const QDate& picked);
    // Accepts or rejects the order of the card at `position`, then drops it and every order with its id.
    QCoro::Task<> acceptOrder(int position);
    QCoro::Task<> rejectOrder(int position);

    const OnlineOrderView& view() const { return m_view; }

private:
    QCoro::Task<> _loadOrders();
    QCoro::Task<> _changeOrder(int position, bool accept);
    QCoro::Task<> _sendChange(int position, bool accept);
    std::optional<OnlineOrderState> _error(const std::exception& failure) const;
    void _applyDates();
    void _publishView();

    OnlineOrderView m_view;
};
