#pragma once
#include "common/action_key.h"
#include "common/cubit.h"
#include "models/input/party_input.h"
#include "models/party.h"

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

// The customers and suppliers of a screen and the writes on them. Every operation catches its
// failures (a failed request has shown its notice), so a screen may start one without awaiting it.
class PartyCubit : public Cubit<PartyState> {
public:
    PartyCubit() : Cubit(PartyInitial{}) {}

    // Loading, then both lists; "Error fetching parties" when a request fails or a party is unreadable.
    QCoro::Task<> getInitialCreditParties();
    // Loading, then success or "Error creating party". Creating the same input again after a
    // failure is a retry of the same action: the server stores the party once.
    QCoro::Task<> createParty(PartyInput input);
    // Success, or "Error updating party" for a refused status; a failed request changes nothing.
    QCoro::Task<> updateParty(PartyInput input);
    // Deletes and reloads both lists, or "Error deleting party" for a refused status; a failed
    // request changes nothing.
    QCoro::Task<> deleteParty(Party party);

    const std::vector<Party>& customers() const { return m_customers; }
    const std::vector<Party>& suppliers() const { return m_suppliers; }

private:
    std::vector<Party> m_customers;
    std::vector<Party> m_suppliers;
    api::RetryKey m_createKey;
};
