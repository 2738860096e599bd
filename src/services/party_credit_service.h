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
class PartyCreditService {
public:
    // Each operation for a kind: sale for a customer, purchase for a supplier.
    // GET "/sales/credit-history/<id>" or "/purchase/credit-history/<id>": the orders under "data".
    QCoro::Task<std::vector<Order>> creditHistory(OrderType kind, QString partyId);
    // GET "/party/sale/credit/<id>" or "/party/purchase/credit/<id>": the party under "data".
    QCoro::Task<Party> creditParty(OrderType kind, QString partyId);
    // POST the entry to the credit history of `entry.id`; `key` names the user action, the same for
    // a retry of it.
    QCoro::Task<api::Reply> postEntry(OrderType kind, Party entry, std::optional<api::ActionKey> key);
    // PUT {"total": record.amount} to "/upd/salesOrder/<record.id>" or "/upd/purchaseOrder/<record.id>".
    QCoro::Task<api::Reply> correctAmount(OrderType kind, Party record);
    // DELETE "/salesOrder/<orderId>" or "/purchaseOrder/<orderId>".
    QCoro::Task<api::Reply> deleteEntry(OrderType kind, QString orderId);

    // The path an entry of the kind is posted to.
    static QString entryPath(OrderType kind, const QString& partyId);
};
