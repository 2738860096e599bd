#pragma once
#include "common/action_key.h"
#include "models/order.h"
#include "models/order_type.h"
#include "models/party.h"
#include "services/api_v1/reply.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

// One party's credit history on the web service: the sale history of a customer, the purchase
// history of a supplier. Each operation fails with api::RequestFailure after the error hook has
// shown its notice; the readers throw models::ReadError on an unreadable reply.
class SpecificPartyService {
public:
    // GET "/sales/credit-history/<id>" and "/purchase/credit-history/<id>": the orders under "data".
    QCoro::Task<std::vector<Order>> getSalesCreditHistory(QString partyId);
    QCoro::Task<std::vector<Order>> getpurchaseCreditHistory(QString partyId);
    // GET "/party/sale/credit/<id>" and "/party/purchase/credit/<id>": the party under "data".
    QCoro::Task<Party> getCreditSaleParty(QString partyId);
    QCoro::Task<Party> getCreditPurchaseParty(QString partyId);
    // POST the entry to "/sales/credit-history/<entry.id>" and "/purchase/credit-history/<entry.id>";
    // `key` names the user action, the same for a retry of it.
    QCoro::Task<api::Reply> updateSalesCredit(Party entry, std::optional<api::ActionKey> key = std::nullopt);
    QCoro::Task<api::Reply> updatepurchasedCredit(Party entry, std::optional<api::ActionKey> key = std::nullopt);
    // PUT {"total": record.amount} to "/upd/salesOrder/<record.id>" and "/upd/purchaseOrder/<record.id>".
    QCoro::Task<api::Reply> updatesaleAmount(Party record);
    QCoro::Task<api::Reply> updatepurchasedAmount(Party record);
    // DELETE "/salesOrder/<orderId>" and "/purchaseOrder/<orderId>".
    QCoro::Task<api::Reply> deletesaleAmount(QString orderId);
    QCoro::Task<api::Reply> deletepurchaseAmount(QString orderId);

    // The operation of the kind: sale for a customer, purchase for a supplier.
    QCoro::Task<std::vector<Order>> creditHistory(OrderType kind, QString partyId);
    QCoro::Task<Party> creditParty(OrderType kind, QString partyId);
    QCoro::Task<api::Reply> postEntry(OrderType kind, Party entry, std::optional<api::ActionKey> key);
    QCoro::Task<api::Reply> correctAmount(OrderType kind, Party record);
    QCoro::Task<api::Reply> deleteEntry(OrderType kind, QString orderId);

    // The path an entry of the kind is posted to.
    static QString entryPath(OrderType kind, const QString& partyId);
};
