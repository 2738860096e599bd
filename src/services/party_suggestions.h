#pragma once
#include "models/order_type.h"
#include "models/party.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

// The party kind of a bill: "customer" for a sale, "supplier" for a purchase.
QString partyKindOf(OrderType kind);

// Whether text typed into a party field is searched: not when it is empty or, trimmed, a whole number.
bool searchesParties(const QString& typed);

// The parties suggested for `typed`: none without a request when searchesParties says no, else the
// "allParty" list of PartyService::getSearch for parties of `kind`. A failed or unreadable search
// suggests none (a failed request has shown its notice).
QCoro::Task<std::vector<Party>> partySuggestions(QString typed, QString kind);
