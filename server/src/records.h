#pragma once
// The JSON forms of stored records, with the columns each reader expects.
#include "api.h"
#include "db.h"

namespace kestrova {

extern const char* const kProductColumns; // alias p
constexpr int kProductColumnCount = 23;
json productJson(const Row& r, int offset, const QString& baseUrl);
QString imageUrl(const QString& baseUrl, const QVariant& imageName);

extern const char* const kPartyColumns; // alias y
constexpr int kPartyColumnCount = 10;
json partyJson(const Row& r, int offset);

// Orders (sales, purchases and credit entries) chosen by a WHERE clause over the alias o,
// in the order of ORDER BY, each with its lines (and their products), party and user.
json loadOrders(const Shop& shop, const QString& where, const QVariantList& params, const QString& orderBy,
                const QString& baseUrl);
json loadOrder(const Shop& shop, const QString& id, const QString& baseUrl);

json expenseJson(const Row& r);
// The shop's expenses (alias e) chosen by a WHERE clause, in the order of ORDER BY.
json expenses(const Shop& shop, const QString& where, const QVariantList& params, const QString& orderBy);
} // namespace kestrova
