/*
 * Keeps the credit customers and suppliers of a screen and creates, updates and deletes parties.
 * The public methods wrap private coroutines in a guard; loading and creating also publish a
 * loading state and a fixed error text. A deletion ends by loading both lists again.
 */
#include "state/party_cubit.h"

#include "services/party_service.h"

namespace {

// The handler keeps only the pointer, so the message must outlive the request; string literals do.
Cubit<PartyState>::FailureState partyError(const char* message)
{
    return [message](const std::exception&) { return PartyError{QString::fromUtf8(message)}; };
}

} // namespace

QCoro::Task<> PartyCubit::getInitialCreditParties()
{
    publish(PartyLoading{});
    // An unreadable party is told in the same words as the error state.
    return guarded("parties", _loadParties(), partyError("Error fetching parties"),
                   QStringLiteral("Error fetching parties"));
}

QCoro::Task<> PartyCubit::_loadParties()
{
    PartyService service;
    // Both replies wait in locals, so a failure of the second request leaves the two member lists
    // as they were.
    std::vector<Party> customers = co_await whileAlive(service.getCreditSaleParties());
    std::vector<Party> suppliers = co_await whileAlive(service.getCreditPurchaseParties());
    m_customers = std::move(customers);
    m_suppliers = std::move(suppliers);
    publish(CreditPartiesListRender{m_customers, m_suppliers});
}

QCoro::Task<> PartyCubit::createParty(PartyInput input)
{
    publish(PartyLoading{});
    return guarded("party creation", _createParty(std::move(input)), partyError("Error creating party"));
}

QCoro::Task<> PartyCubit::_createParty(PartyInput input)
{
    const api::ActionKey key = m_createKey.keyFor(QStringLiteral("/party/new"), input.toMap());
    co_await whileAlive(PartyService().createParty(input, key));
    // Skipped when the request throws, so sending the same input again counts as a retry.
    m_createKey.succeeded();
    publish(PartySuccess{});
}

QCoro::Task<> PartyCubit::updateParty(PartyInput input)
{
    return guarded("party update", _updateParty(std::move(input)));
}

QCoro::Task<> PartyCubit::_updateParty(PartyInput input)
{
    co_await whileAlive(PartyService().updateParty(input));
    publish(PartySuccess{});
}

QCoro::Task<> PartyCubit::deleteParty(Party party)
{
    return guarded("party deletion", _deleteParty(std::move(party)));
}

QCoro::Task<> PartyCubit::_deleteParty(Party party)
{
    co_await whileAlive(PartyService().deleteParty(party));
    // Reached only after a successful deletion. The reload has its own guard, so its failure is
    // reported as a loading error.
    co_await getInitialCreditParties();
}
