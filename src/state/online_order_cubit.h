#pragma once
#include "models/online_order.h"
#include "state/cubit.h"
#include "state/online_order_filters.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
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

// Where the keyboard goes once an order was accepted or rejected: to the "Accept" of the card at
// `card`, or to the screen's first control when no card is left.
struct OnlineOrderFocus {
    std::optional<int> card;
    friend bool operator==(const OnlineOrderFocus&, const OnlineOrderFocus&) = default;
};

struct OnlineOrderInitial {};
struct OnlineOrderLoading {};
struct OnlineOrderListRender {
    OnlineOrderView view;
    std::optional<OnlineOrderFocus> focus; // none: the keyboard stays where it is
};
// A failed request: its notice has been shown, and the view is the one from before the request.
struct OnlineOrderError {
    QString message;
    OnlineOrderView view;
    std::optional<OnlineOrderFocus> focus; // after a failed accept or reject: the card it was for
};

using OnlineOrderState = std::variant<OnlineOrderInitial, OnlineOrderLoading, OnlineOrderListRender, OnlineOrderError>;

namespace online_order {

// The card that takes the keyboard once the card at `removed` went and `left` cards remain: the one
// that moved into its place, else the one before it; none when no card is left.
std::optional<int> cardAfterRemoval(int removed, int left);

} // namespace online_order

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
    // Accepts or rejects the order of the card at `position`, then drops it and every order with its id;
    // the list published then says which card takes the keyboard.
    QCoro::Task<> acceptOrder(int position);
    QCoro::Task<> rejectOrder(int position);

    const OnlineOrderView& view() const { return m_view; }

private:
    QCoro::Task<> _loadOrders();
    QCoro::Task<> _changeOrder(int position, bool accept);
    QCoro::Task<> _sendChange(int position, bool accept);
    std::optional<OnlineOrderState> _error(const std::exception& failure,
                                           std::optional<OnlineOrderFocus> focus = std::nullopt) const;
    void _applyDates();
    void _publishView(std::optional<OnlineOrderFocus> focus = std::nullopt);

    OnlineOrderView m_view;
};
