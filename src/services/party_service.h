#pragma once
#include "common/action_key.h"
#include "models/input/party_input.h"
#include "models/party.h"
#include "services/api_v1/reply.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

// The shop's customers and suppliers on the web service. Each operation fails with
// api::RequestFailure after the error hook has shown its notice.
class PartyService {
public:
    // How many parties a search asks for, whatever the caller shows.
    static constexpr int searchLimit = 10;

    // POST "/party/new"; `key` when the request retries an earlier one.
    QCoro::Task<api::Reply> createParty(PartyInput input, std::optional<api::ActionKey> key = std::nullopt);
    // PUT "/update/party/<input.id>"; `key` when the request retries an earlier one.
    QCoro::Task<api::Reply> updateParty(PartyInput input, std::optional<api::ActionKey> key = std::nullopt);
    // DELETE "/del/party/<party.id>".
    QCoro::Task<api::Reply> deleteParty(Party party);
    // GET "/party/search?searchQuery=<query>&limit=10&type=<type>": "allParty" holds the parties.
    QCoro::Task<api::Reply> getSearch(QString query, QString type);
    // GET "/party/sale/credit": the customers; throws models::ReadError when one is unreadable.
    QCoro::Task<std::vector<Party>> getCreditSaleParties();
    // GET "/party/purchase/credit": the suppliers; throws models::ReadError when one is unreadable.
    QCoro::Task<std::vector<Party>> getCreditPurchaseParties();

private:
    QCoro::Task<std::vector<Party>> creditParties(QString path);
};
