#include "state/party_cubit.h"

#include "common/logging.h"
#include "services/api_v1/custom_interceptor.h"
#include "services/party_service.h"

QCoro::Task<> PartyCubit::getInitialCreditParties()
{
    const auto alive = liveness();
    publish(PartyLoading{});
    try {
        PartyService service;
        std::vector<Party> customers = co_await service.getCreditSaleParties();
        if (alive.expired())
            co_return;
        std::vector<Party> suppliers = co_await service.getCreditPurchaseParties();
        if (alive.expired())
            co_return;
        m_customers = std::move(customers);
        m_suppliers = std::move(suppliers);
    } catch (const std::exception& failure) {
        qCDebug(lcState) << "parties not loaded:" << failure.what();
        if (!alive.expired())
            publish(PartyError{QStringLiteral("Error fetching parties")});
        co_return;
    }
    publish(CreditPartiesListRender{m_customers, m_suppliers});
}

QCoro::Task<> PartyCubit::createParty(PartyInput input)
{
    const auto alive = liveness();
    publish(PartyLoading{});
    bool stored = false;
    try {
        const api::ActionKey key = m_createKey.keyFor(QStringLiteral("/party/new"), input.toMap());
        const api::Reply reply = co_await PartyService().createParty(input, key);
        stored = api::succeeded(reply);
    } catch (const std::exception& failure) {
        qCDebug(lcState) << "party not created:" << failure.what();
        api::showFailure(failure);
    }
    if (alive.expired())
        co_return;
    if (!stored) {
        publish(PartyError{QStringLiteral("Error creating party")});
        co_return;
    }
    m_createKey.succeeded();
    publish(PartySuccess{});
}

QCoro::Task<> PartyCubit::updateParty(PartyInput input)
{
    const auto alive = liveness();
    try {
        const api::Reply reply = co_await PartyService().updateParty(input);
        if (alive.expired())
            co_return;
        if (api::succeeded(reply))
            publish(PartySuccess{});
        else
            publish(PartyError{QStringLiteral("Error updating party")});
    } catch (const std::exception& failure) {
        qCDebug(lcState) << "party not updated:" << failure.what();
        api::showFailure(failure);
    }
}

QCoro::Task<> PartyCubit::deleteParty(Party party)
{
    const auto alive = liveness();
    bool deleted = false;
    try {
        const api::Reply reply = co_await PartyService().deleteParty(party);
        deleted = api::succeeded(reply);
    } catch (const std::exception& failure) {
        qCDebug(lcState) << "party not deleted:" << failure.what();
        api::showFailure(failure);
        co_return;
    }
    if (alive.expired())
        co_return;
    if (!deleted) {
        publish(PartyError{QStringLiteral("Error deleting party")});
        co_return;
    }
    co_await getInitialCreditParties();
}
