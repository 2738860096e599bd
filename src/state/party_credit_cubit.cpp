/*
 * Loads one party's credit history and adds, corrects or deletes its entries. Each write runs
 * under a guard and is followed by a fresh read of history and party, published together. For
 * additions and corrections the inner coroutine reports through a flag in the awaiting caller's
 * frame, which separates "stored" from "refreshed".
 */
#include "state/party_credit_cubit.h"

namespace {

// What identifies one new entry for a retry: everything but the moment it was confirmed.
api::json retryForm(const Party& entry)
{
    // The confirmation time differs between attempts; left in, it would make a retry look like a
    // different entry.
    api::json form = entry.toMap();
    form.erase("createdAt");
    return form;
}

} // namespace

QCoro::Task<> PartyCreditCubit::initialLoad(OrderType kind, QString partyId)
{
    publish(PartyCreditLoading{});
    return guarded("credit history", _load(kind, std::move(partyId)), [](const std::exception&) {
        return PartyCreditError{QStringLiteral("Error fetching parties")};
    });
}

QCoro::Task<> PartyCreditCubit::_load(OrderType kind, QString partyId)
{
    // Published only once both replies are in, so a history never appears without its party.
    std::vector<Order> history = co_await whileAlive(m_service.creditHistory(kind, partyId));
    Party party = co_await whileAlive(m_service.creditParty(kind, partyId));
    publish(PartyCreditListRender{std::move(history), std::move(party)});
}

QCoro::Task<bool> PartyCreditCubit::addEntry(OrderType kind, Party entry)
{
    bool stored = false;
    // The flag is set right after the post, so the result is true even when the refresh that
    // follows fails.
    co_await guarded("credit entry", _addEntry(kind, std::move(entry), stored));
    co_return stored;
}

QCoro::Task<> PartyCreditCubit::_addEntry(OrderType kind, Party entry, bool& stored)
{
    const QString partyId = entry.id.value_or(QStringLiteral("null"));
    const api::ActionKey key = m_entryKey.keyFor(PartyCreditService::entryPath(kind, partyId), retryForm(entry));
    // Comes after the key, since the creation time to send is looked up under it.
    entry.createdAt = m_firstEntry.under(key, entry.createdAt);
    co_await whileAlive(m_service.postEntry(kind, entry, key));
    stored = true;
    // Must precede the refresh: if that failed with the key still open, an identical new entry
    // would pass for a retry.
    m_entryKey.succeeded();
    co_await _refresh(kind, partyId);
}

QCoro::Task<bool> PartyCreditCubit::correctAmount(OrderType kind, Party record, QString partyId)
{
    bool stored = false;
    co_await guarded("amount correction", _correctAmount(kind, std::move(record), std::move(partyId), stored));
    co_return stored;
}

QCoro::Task<> PartyCreditCubit::_correctAmount(OrderType kind, Party record, QString partyId, bool& stored)
{
    co_await whileAlive(m_service.correctAmount(kind, record));
    stored = true;
    co_await _refresh(kind, partyId);
}

QCoro::Task<> PartyCreditCubit::deleteEntry(OrderType kind, Party record, QString partyId)
{
    // The cubit may be gone when the deletion ends, so this is tested before members are used
    // again.
    const auto alive = liveness();
    const QString orderId = record.id.value_or(QStringLiteral("null"));
    co_await guarded("entry deletion", _deleteEntry(kind, orderId), [](const std::exception& failure) {
        return PartyCreditError{api::messageOf(failure)};
    });
    if (!alive.expired())
        co_await guarded("credit history refresh", _refresh(kind, partyId)); // after a refusal too
}

QCoro::Task<> PartyCreditCubit::_deleteEntry(OrderType kind, QString orderId)
{
    co_await whileAlive(m_service.deleteEntry(kind, orderId));
}

QCoro::Task<> PartyCreditCubit::_refresh(OrderType kind, QString partyId)
{
    // No loading state comes first, so the screen keeps its current content until the new one is
    // ready.
    std::vector<Order> history = co_await whileAlive(m_service.creditHistory(kind, partyId));
    Party party = co_await whileAlive(m_service.creditParty(kind, partyId));
    publish(PartyCreditListRender{std::move(history), std::move(party)});
}
