/*
 * Reads the online orders, narrows them by state or dates, and accepts or rejects single ones. All
 * of it works on m_view, whose two lists are immutable snapshots: a change builds a new list and
 * swaps the pointer, so states already published keep what they showed. Requests publish the
 * loading state first and then run a private coroutine under the guard, which turns a failure into
 * an error state carrying the view. That coroutine changes m_view only after its reply has
 * arrived.
 */
#include "state/online_order_cubit.h"

#include "services/api_v1/reply.h"
#include "services/order_services.h"
#include "services/order_status.h"

#include <algorithm>

namespace {

OnlineOrders shared(std::vector<OnlineOrder> orders)
{
    return std::make_shared<const std::vector<OnlineOrder>>(std::move(orders));
}

} // namespace

std::optional<int> online_order::cardAfterRemoval(int removed, int left)
{
    // This check also protects the clamp, which needs an upper bound of at least 0. Removing card
    // 2 of three leaves two, so clamp(2, 0, 1) gives 1; removing card 0 gives 0, the card that
    // moved up.
    if (left <= 0)
        return std::nullopt;
    return std::clamp(removed, 0, left - 1);
}

void OnlineOrderCubit::_publishView(std::optional<OnlineOrderFocus> focus)
{
    publish(OnlineOrderListRender{m_view, focus});
}

std::optional<OnlineOrderState> OnlineOrderCubit::_error(const std::exception& failure,
                                                         std::optional<OnlineOrderFocus> focus) const
{
    return OnlineOrderError{api::messageOf(failure), m_view, focus};
}

QCoro::Task<> OnlineOrderCubit::orderHistory()
{
    publish(OnlineOrderLoading{});
    return guarded("online orders", _loadOrders(), [this](const std::exception& failure) { return _error(failure); });
}

QCoro::Task<> OnlineOrderCubit::_loadOrders()
{
    // A failed read throws here, before m_view is touched, so the error state still carries the
    // previous lists.
    std::vector<OnlineOrder> orders = co_await whileAlive(OrderServices().orderHistory());
    std::reverse(orders.begin(), orders.end());
    m_view.all = shared(std::move(orders));
    m_view.shown = m_view.stateFilter == online_order::allLabel
        ? m_view.all
        : shared(online_order::withState(*m_view.all, m_view.stateFilter));
    _publishView();
}

QCoro::Task<> OnlineOrderCubit::chooseState(QString label)
{
    m_view.stateFilter = label;
    // The orders already held appear at once; the reload then publishes loading and the fresh
    // list.
    if (label == online_order::allLabel) {
        m_view.shown = m_view.all;
        _publishView();
        co_await orderHistory();
        co_return;
    }
    m_view.shown = shared(online_order::withState(*m_view.all, label));
    _publishView();
}

void OnlineOrderCubit::pickStartDate(const QDate& picked)
{
    m_view.startText = online_order::startBound(picked);
    _applyDates();
}

void OnlineOrderCubit::pickEndDate(const QDate& picked)
{
    m_view.endText = online_order::endBound(picked);
    _applyDates();
}

void OnlineOrderCubit::_applyDates()
{
    // While either text is still its hint, the shown list stays as it is. Filtering starts from
    // the full list, so a wider range brings back orders that a narrower one had hidden.
    if (m_view.startText != online_order::startHint && m_view.endText != online_order::endHint)
        m_view.shown = shared(online_order::between(*m_view.all, m_view.startText, m_view.endText));
    _publishView();
}

QCoro::Task<> OnlineOrderCubit::acceptOrder(int position)
{
    return _changeOrder(position, true);
}

QCoro::Task<> OnlineOrderCubit::rejectOrder(int position)
{
    return _changeOrder(position, false);
}

QCoro::Task<> OnlineOrderCubit::_changeOrder(int position, bool accept)
{
    // Checked before loading is published, so a position outside the grid leaves the current state
    // standing.
    if (position < 0 || size_t(position) >= m_view.shown->size())
        co_return;
    publish(OnlineOrderLoading{});
    co_await guarded(
        "online order change", _sendChange(position, accept),
        [this, position](const std::exception& failure) { return _error(failure, OnlineOrderFocus{position}); });
}

QCoro::Task<> OnlineOrderCubit::_sendChange(int position, bool accept)
{
    // Copied out of the list, because m_view.shown may be replaced while the request runs.
    const std::optional<QString> id = (*m_view.shown)[size_t(position)].id;
    const QString idText = id.value_or(QStringLiteral("null"));
    // The request is chosen before the co_await, not in a conditional inside it, which GCC 12
    // mishandles.
    auto request = accept ? OrderStatus().orderAcceptAll(idText) : OrderStatus().orderRejectAll(idText);
    co_await whileAlive(std::move(request));
    if (size_t(position) >= m_view.shown->size())
        co_return;
    // Published states share the old list, so the card is erased from a copy.
    std::vector<OnlineOrder> shown = *m_view.shown;
    shown.erase(shown.begin() + position);
    m_view.shown = shared(std::move(shown));
    std::vector<OnlineOrder> all = *m_view.all;
    std::erase_if(all, [&](const OnlineOrder& order) { return order.id == id; });
    m_view.all = shared(std::move(all));
    // Needs the size after the removal: accepting card 4 of five leaves four, and the focus goes
    // to card 3.
    _publishView(OnlineOrderFocus{online_order::cardAfterRemoval(position, int(m_view.shown->size()))});
}
