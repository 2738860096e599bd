#pragma once
#include "common/action_key.h"
#include "common/cubit.h"
#include "models/order.h"
#include "models/order_type.h"
#include "models/party.h"
#include "services/party_credit_service.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

struct SpecificPartyInitial {};
struct SpecificPartyLoading {};
struct SpecificPartyListRender {
    std::vector<Order> orders; // in the web service's order
    Party party;
};
struct SpecificPartyError {
    QString message;
};

using SpecificPartyState
    = std::variant<SpecificPartyInitial, SpecificPartyLoading, SpecificPartyListRender, SpecificPartyError>;

// One party's credit history and the writes on it: the customer forms use the sale history, the
// supplier forms the purchase history. Every operation catches its failures (a failed request has
// shown its notice), so a screen may start one without awaiting it.
class SpecificPartyCubit : public Cubit<SpecificPartyState> {
public:
    SpecificPartyCubit() : Cubit(SpecificPartyInitial{}) {}

    // Loading, then the history and the party; "Error fetching parties" on any failure.
    QCoro::Task<> getInitialCreditHistory(QString partyId);
    QCoro::Task<> getInitialpurchasedHistory(QString partyId);
    // Posts a new entry, then publishes the fresh history and party; "Error updating party" for a
    // refused status. True when the entry was stored. Posting the same entry again after a failure
    // is a retry of the same action: the server stores it once.
    QCoro::Task<bool> updateCreditHistory(Party entry);
    QCoro::Task<bool> updatepurchaseHistory(Party entry);
    // Sets the total of the order `record.id` to `record.amount`, then publishes the fresh history.
    // True when the correction was stored.
    QCoro::Task<bool> updateAmountCustomer(Party record, QString partyId);
    QCoro::Task<bool> updateAmountSupplier(Party record, QString partyId);
    // Deletes the order `record.id`, then publishes the fresh history; a refusal publishes its message.
    QCoro::Task<> deleteCustomerExpense(Party record, QString partyId);
    QCoro::Task<> deleteSupplierExpense(Party record, QString partyId);

    const std::vector<Order>& saleOrders() const { return m_saleOrders; }
    const std::vector<Order>& purchaseOrders() const { return m_purchaseOrders; }
    const std::optional<Party>& partyDetails() const { return m_partyDetails; }

    // The forms above for a kind: sale for a customer, purchase for a supplier.
    QCoro::Task<> initialLoad(OrderType kind, QString partyId);
    QCoro::Task<bool> addEntry(OrderType kind, Party entry);
    QCoro::Task<bool> correctAmount(OrderType kind, Party record, QString partyId);
    QCoro::Task<> deleteEntry(OrderType kind, Party record, QString partyId);

private:
    // Awaits the party's record and publishes it with `history`.
    QCoro::Task<> publishWithParty(OrderType kind, QString partyId, std::vector<Order> history);
    QCoro::Task<> refresh(OrderType kind, QString partyId);

    SpecificPartyService m_service;
    std::vector<Order> m_saleOrders;
    std::vector<Order> m_purchaseOrders;
    std::optional<Party> m_partyDetails;
    api::RetryKey m_entryKey;
    api::FirstTry<decltype(Party::createdAt)> m_firstEntry;
};
