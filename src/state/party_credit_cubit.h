#pragma once
#include "common/action_key.h"
#include "models/order.h"
#include "models/order_type.h"
#include "models/party.h"
#include "services/party_credit_service.h"
#include "state/cubit.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

struct PartyCreditInitial {};
struct PartyCreditLoading {};
struct PartyCreditListRender {
    std::vector<Order> orders; // in the web service's order
    Party party;
};
struct PartyCreditError {
    QString message;
};

using PartyCreditState
    = std::variant<PartyCreditInitial, PartyCreditLoading, PartyCreditListRender, PartyCreditError>;

// One party's credit history and the writes on it. Every operation is guarded, so a screen may start
// one without awaiting it.
class PartyCreditCubit : public Cubit<PartyCreditState> {
public:
    PartyCreditCubit() : Cubit(PartyCreditInitial{}) {}

    // Each operation for a kind: the sale history of a customer, the purchase history of a supplier.
    // Loading, then the history and the party; "Error fetching parties" on any failure.
    QCoro::Task<> initialLoad(OrderType kind, QString partyId);
    // Posts a new entry, then publishes the fresh history and party. True when the entry was stored.
    // Posting the same entry again after a failure is a retry of the same action: the server stores it once.
    QCoro::Task<bool> addEntry(OrderType kind, Party entry);
    // Sets the total of the order `record.id` to `record.amount`, then publishes the fresh history.
    // True when the correction was stored.
    QCoro::Task<bool> correctAmount(OrderType kind, Party record, QString partyId);
    // Deletes the order `record.id`, then publishes the fresh history; a refusal publishes its message.
    QCoro::Task<> deleteEntry(OrderType kind, Party record, QString partyId);

private:
    QCoro::Task<> _load(OrderType kind, QString partyId);
    QCoro::Task<> _addEntry(OrderType kind, Party entry, bool& stored);
    QCoro::Task<> _correctAmount(OrderType kind, Party record, QString partyId, bool& stored);
    QCoro::Task<> _deleteEntry(OrderType kind, QString orderId);
    // Publishes the party's fresh history with its record.
    QCoro::Task<> _refresh(OrderType kind, QString partyId);

    PartyCreditService m_service;
    api::RetryKey m_entryKey;
    api::FirstTry<decltype(Party::createdAt)> m_firstEntry;
};
