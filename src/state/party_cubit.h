#pragma once
#include "common/action_key.h"
#include "models/input/party_input.h"
#include "models/party.h"
#include "state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

struct PartyInitial {};
struct PartyLoading {};
struct CreditPartiesListRender {
    std::vector<Party> customers;
    std::vector<Party> suppliers;
};
struct PartySuccess {};
struct PartyError {
    QString message;
};

using PartyState = std::variant<PartyInitial, PartyLoading, CreditPartiesListRender, PartySuccess, PartyError>;

// The customers and suppliers of a screen and the writes on them. Every operation is guarded, so a
// screen may start one without awaiting it.
class PartyCubit : public Cubit<PartyState> {
public:
    PartyCubit() : Cubit(PartyInitial{}) {}

    // Loading, then both lists; "Error fetching parties" when a request fails or a party is unreadable.
    QCoro::Task<> getInitialCreditParties();
    // Loading, then success or "Error creating party". Creating the same input again after a
    // failure is a retry of the same action: the server stores the party once.
    QCoro::Task<> createParty(PartyInput input);
    // Success; a failure changes nothing but its notice.
    QCoro::Task<> updateParty(PartyInput input);
    // Deletes and reloads both lists; a failure changes nothing but its notice.
    QCoro::Task<> deleteParty(Party party);

    const std::vector<Party>& customers() const { return m_customers; }
    const std::vector<Party>& suppliers() const { return m_suppliers; }

private:
    QCoro::Task<> _loadParties();
    QCoro::Task<> _createParty(PartyInput input);
    QCoro::Task<> _updateParty(PartyInput input);
    QCoro::Task<> _deleteParty(Party party);

    std::vector<Party> m_customers;
    std::vector<Party> m_suppliers;
    api::RetryKey m_createKey;
};
