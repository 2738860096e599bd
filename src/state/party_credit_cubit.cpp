#include "state/party_credit_cubit.h"

#include "common/logging.h"
#include "services/api_v1/custom_interceptor.h"

namespace {

// What identifies one new entry for a retry: everything but the moment it was confirmed.
api::json retryForm(const Party& entry)
{
    api::json form = entry.toMap();
    form.erase("createdAt");
    return form;
}

void logFailure(const char* what, const std::exception& failure)
{
    qCDebug(lcState) << what << failure.what();
    api::showFailure(failure);
}

} // namespace

QCoro::Task<> SpecificPartyCubit::initialLoad(OrderType kind, QString partyId)
{
    const auto alive = liveness();
    publish(SpecificPartyLoading{});
    try {
        std::vector<Order> history = co_await m_service.creditHistory(kind, partyId);
        if (alive.expired())
            co_return;
        Party party = co_await m_service.creditParty(kind, partyId);
        if (alive.expired())
            co_return;
        m_partyDetails = party;
        m_saleOrders = kind == OrderType::sale ? history : std::vector<Order>();
        m_purchaseOrders = kind == OrderType::purchase ? history : std::vector<Order>();
        publish(SpecificPartyListRender{std::move(history), std::move(party)});
    } catch (const std::exception& failure) {
        qCDebug(lcState) << "credit history not loaded:" << failure.what();
        if (!alive.expired())
            publish(SpecificPartyError{QStringLiteral("Error fetching parties")});
    }
}

QCoro::Task<bool> SpecificPartyCubit::addEntry(OrderType kind, Party entry)
{
    const auto alive = liveness();
    const QString partyId = entry.id.value_or(QStringLiteral("null"));
    bool stored = false;
    try {
        const api::ActionKey key = m_entryKey.keyFor(SpecificPartyService::entryPath(kind, partyId), retryForm(entry));
        entry.createdAt = m_firstEntry.under(key, entry.createdAt);
        const api::Reply reply = co_await m_service.postEntry(kind, entry, key);
        stored = api::succeeded(reply);
        if (alive.expired())
            co_return stored;
        if (stored)
            m_entryKey.succeeded();
        std::vector<Order> history = co_await m_service.creditHistory(kind, partyId);
        if (alive.expired())
            co_return stored;
        if (!stored) {
            publish(SpecificPartyError{QStringLiteral("Error updating party")});
            co_return false;
        }
        co_await publishWithParty(kind, partyId, std::move(history));
    } catch (const std::exception& failure) {
        logFailure("credit entry:", failure);
    }
    co_return stored;
}

QCoro::Task<bool> SpecificPartyCubit::correctAmount(OrderType kind, Party record, QString partyId)
{
    const auto alive = liveness();
    bool stored = false;
    try {
        const api::Reply reply = co_await m_service.correctAmount(kind, record);
        stored = api::succeeded(reply);
        if (alive.expired())
            co_return stored;
        if (!stored) {
            publish(SpecificPartyError{QStringLiteral("Error updating party")});
            co_return false;
        }
        co_await refresh(kind, partyId);
    } catch (const std::exception& failure) {
        logFailure("amount not corrected:", failure);
    }
    co_return stored;
}

QCoro::Task<> SpecificPartyCubit::deleteEntry(OrderType kind, Party record, QString partyId)
{
    const auto alive = liveness();
    try {
        const api::Reply reply = co_await m_service.deleteEntry(kind, record.id.value_or(QStringLiteral("null")));
        if (alive.expired())
            co_return;
        if (!api::succeeded(reply)) {
            publish(SpecificPartyError{api::messageOf(api::RequestFailure(reply, QString()))});
            co_return;
        }
    } catch (const api::RequestFailure& failure) {
        logFailure("entry not deleted:", failure);
        if (alive.expired())
            co_return;
        publish(SpecificPartyError{api::messageOf(failure)});
    }
    try {
        co_await refresh(kind, partyId);
    } catch (const std::exception& failure) {
        logFailure("credit history not refreshed:", failure);
    }
}

QCoro::Task<> SpecificPartyCubit::refresh(OrderType kind, QString partyId)
{
    const auto alive = liveness();
    std::vector<Order> history = co_await m_service.creditHistory(kind, partyId);
    if (!alive.expired())
        co_await publishWithParty(kind, partyId, std::move(history));
}

QCoro::Task<> SpecificPartyCubit::publishWithParty(OrderType kind, QString partyId, std::vector<Order> history)
{
    const auto alive = liveness();
    Party party = co_await m_service.creditParty(kind, partyId);
    if (alive.expired())
        co_return;
    m_partyDetails = party;
    publish(SpecificPartyListRender{std::move(history), std::move(party)});
}

QCoro::Task<> SpecificPartyCubit::getInitialCreditHistory(QString partyId)
{
    co_await initialLoad(OrderType::sale, std::move(partyId));
}

QCoro::Task<> SpecificPartyCubit::getInitialpurchasedHistory(QString partyId)
{
    co_await initialLoad(OrderType::purchase, std::move(partyId));
}

QCoro::Task<bool> SpecificPartyCubit::updateCreditHistory(Party entry)
{
    co_return co_await addEntry(OrderType::sale, std::move(entry));
}

QCoro::Task<bool> SpecificPartyCubit::updatepurchaseHistory(Party entry)
{
    co_return co_await addEntry(OrderType::purchase, std::move(entry));
}

QCoro::Task<bool> SpecificPartyCubit::updateAmountCustomer(Party record, QString partyId)
{
    co_return co_await correctAmount(OrderType::sale, std::move(record), std::move(partyId));
}

QCoro::Task<bool> SpecificPartyCubit::updateAmountSupplier(Party record, QString partyId)
{
    co_return co_await correctAmount(OrderType::purchase, std::move(record), std::move(partyId));
}

QCoro::Task<> SpecificPartyCubit::deleteCustomerExpense(Party record, QString partyId)
{
    co_await deleteEntry(OrderType::sale, std::move(record), std::move(partyId));
}

QCoro::Task<> SpecificPartyCubit::deleteSupplierExpense(Party record, QString partyId)
{
    co_await deleteEntry(OrderType::purchase, std::move(record), std::move(partyId));
}
