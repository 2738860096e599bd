// Customers and suppliers with their running balances.
#include "api.h"
#include "db.h"
#include "money.h"
#include "records.h"
#include "soft_delete.h"
#include "store.h"

namespace kestrova {

// The select list is built once, on the first call, and shared by later ones. Its columns carry
// the alias y, so a query that uses it must name the table "parties y". partyJson reads the result
// by PartyColumn position, so kPartyColumnNames and that enum must keep the same order.
QString partyColumns()
{
    static const QString list = selectList("y", kPartyColumnNames);
    return list;
}

// `offset` is where the party columns begin in the row: 0 when the query selects nothing before
// them, 2 if two other columns came first.
json partyJson(const Row& row, int offset)
{
    using C = PartyColumn;
    const RowColumns<C> column(row, offset);
    json party;
    party["_id"] = jtext(column[C::Id].toString());
    party["name"] = jtext(column[C::Name].toString());
    party["phoneNumber"] = jtextOrNull(column[C::Phone]);
    party["address"] = jtextOrNull(column[C::Address]);
    party["gstin"] = jtextOrNull(column[C::Gstin]);
    party["type"] = jtext(column[C::Type].toString());
    party["balance"] = amountJson(column[C::Balance].toLongLong());
    party["createdAt"] = jtext(isoTime(column[C::CreatedMs].toLongLong()));
    party["updatedAt"] = jtext(isoTime(column[C::UpdatedMs].toLongLong()));
    party["__v"] = column[C::Version].toLongLong();
    return party;
}

namespace {

// The match is exact, so "Customer" with a capital is refused with 400 just as an unknown word is.
QString readType(const json& body)
{
    const QString type = in::requiredText(body, "type", 20);
    if (type != QLatin1String("customer") && type != QLatin1String("supplier"))
        fail(400, QStringLiteral("type must be customer or supplier"));
    return type;
}

// The phone number may come as a text or a number; it is kept as text.
std::optional<QString> readPhone(const json& body)
{
    // A whole number becomes its digits, so 9876543210 is kept as "9876543210". Any other kind of
    // value goes on to the text check below.
    auto it = body.find("phoneNumber");
    if (it != body.end() && it->is_number_integer())
        return qstr(it->dump());
    auto phone = in::text(body, "phoneNumber", 30);
    if (phone && phone->trimmed().isEmpty())
        return std::nullopt;
    return phone ? std::optional(phone->trimmed()) : std::nullopt;
}

NewParty readParty(const json& body)
{
    NewParty party;
    party.name = in::requiredText(body, "name", 200);
    party.type = readType(body);
    party.phone = readPhone(body);
    party.address = in::text(body, "address", 500);
    // A blank address counts as none. Any other address keeps its outer spaces, unlike the phone
    // number and gstin, which are trimmed.
    if (party.address && party.address->trimmed().isEmpty())
        party.address.reset();
    // A missing gstin and an empty one both end as no value in party.gstin. This flag keeps them
    // apart, so that updateParty leaves the stored one alone in the first case and clears it in
    // the second.
    party.gstinSent = body.contains("gstin");
    party.gstin = in::text(body, "gstin", 20);
    if (party.gstin)
        party.gstin = party.gstin->trimmed();
    if (party.gstin && party.gstin->isEmpty())
        party.gstin.reset();
    return party;
}

// The shop is part of the condition, so the id of another shop's party gets the same 404 as an id
// that does not exist.
json loadParty(const Shop& shop, const QString& id)
{
    const auto row = Db::current().row(
        QStringLiteral("SELECT %1 FROM parties y WHERE y.id = ? AND y.shop_id = ? AND y.deleted = 0")
            .arg(partyColumns()),
        {id, shop.id});
    if (!row)
        fail(404, QStringLiteral("Party not found"));
    return partyJson(*row, 0);
}

// Each optional condition adds its placeholder and its parameter together, since the placeholders
// are filled by position. An empty type or search adds no condition, and a limit of 0 returns the
// whole list.
json listParties(const Shop& shop, const QString& type, const QString& search, qint64 limit)
{
    QString sql = QStringLiteral("SELECT %1 FROM parties y WHERE y.shop_id = ? AND y.deleted = 0").arg(partyColumns());
    QVariantList params{shop.id};
    if (!type.isEmpty()) {
        sql += QStringLiteral(" AND y.type = ?");
        params << type;
    }
    if (!search.isEmpty()) {
        // name_key holds the lower-cased name, written by both insertParty and updateParty, so a
        // lower-cased search finds a name in any case. ESCAPE makes a backslash in the pattern
        // turn a following % or _ into a plain character.
        sql += QStringLiteral(" AND y.name_key LIKE ? ESCAPE '\\'");
        params << containsPattern(search.toLower());
    }
    // Parties with the same name_key fall back to seq, which keeps their order steady from one
    // request to the next, also where LIMIT cuts the list.
    sql += QStringLiteral(" ORDER BY y.name_key, y.seq");
    if (limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        params << limit;
    }
    json list = json::array();
    for (const Row& row : Db::current().rows(sql, params))
        list.push_back(partyJson(row, 0));
    return list;
}

HttpResponse createParty(Ctx& ctx)
{
    const NewParty party = readParty(ctx.body());
    // insertParty commits before the party is read back, so the reply also shows what the INSERT
    // leaves to the table, such as the balance and the version.
    const QString id = insertParty(ctx.shop().id, party, nowMs());
    return reply(201, json{{"success", true}, {"party", loadParty(ctx.shop(), id)}});
}

HttpResponse updateParty(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Party"));
    const NewParty party = readParty(ctx.body());
    // The transaction opens only once the body has passed its checks, and covers the reading of
    // the old type, the search for orders and the UPDATE. A refusal on the way leaves it
    // uncommitted.
    WriteTx tx;
    const auto old = tx.db().row(
        QStringLiteral("SELECT type FROM parties WHERE id = ? AND shop_id = ? AND deleted = 0"), {id, ctx.shop().id});
    if (!old)
        fail(404, QStringLiteral("Party not found"));
    // Orders are looked up only when the type really changes. A party without live orders may
    // still switch.
    if (old->value(0).toString() != party.type // the one column: type
        && tx.db().row(QStringLiteral("SELECT id FROM orders WHERE party_id = ? AND deleted = 0 LIMIT 1"), {id}))
        fail(409, QStringLiteral("A party with credit history cannot change between customer and supplier"));
    // The values must follow the placeholders of the UPDATE below: nine when gstin was sent, with
    // it sixth, and eight when it was not. Phone and address are written each time, so a body
    // without them clears the stored ones.
    QVariantList values{party.name, party.name.toLower(), nullable(party.phone), nullable(party.address), party.type};
    if (party.gstinSent)
        values << nullable(party.gstin);
    values << nowMs() << id << ctx.shop().id;
    tx.db().exec(QStringLiteral("UPDATE parties SET name = ?, name_key = ?, phone = ?, address = ?, type = ?%1,"
                                " v = v + 1, updated_ms = ? WHERE id = ? AND shop_id = ?")
                     .arg(party.gstinSent ? QStringLiteral(", gstin = ?") : QString()),
                 values);
    tx.commit();
    return reply(200, json{{"success", true}, {"party", loadParty(ctx.shop(), id)}});
}

HttpResponse deleteParty(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Party"));
    WriteTx tx;
    // Kept as deleted: its orders stay in the reports with its name. Only a settled party goes;
    // the balance is checked in the UPDATE itself, so no credit entry slips in between.
    if (!softDelete(tx.db(), KeptTable::Parties, ctx.shop().id, id, nowMs(), "balance = 0")) {
        // softDelete reports false both for a party that is not there and for one whose balance is
        // not zero, in either direction. This query tells the two apart, to answer 404 or 409.
        const auto party
            = tx.db().row(QStringLiteral("SELECT balance FROM parties WHERE id = ? AND shop_id = ? AND deleted = 0"),
                          {id, ctx.shop().id});
        if (!party)
            fail(404, QStringLiteral("Party not found"));
        fail(409,
             QStringLiteral("This party still has a balance of ₹ %1: settle it first")
                 .arg(QString::fromStdString(amountText(party->value(0).toLongLong())))); // the one column
    }
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Party deleted"}});
}

HttpResponse searchParties(Ctx& ctx)
{
    // Query values are text, so the limit is wrapped in an object for in::integer to check it like
    // a body field, against 1 to 100. Without one the limit is 10, so a search does not reach the
    // unlimited case of listParties.
    json paging = json::object();
    if (ctx.req.hasQuery(QStringLiteral("limit")))
        paging["limit"] = ctx.req.queryValue(QStringLiteral("limit")).toStdString();
    const qint64 limit = in::integer(paging, "limit", 1, 100).value_or(10);
    const QString type = ctx.req.queryValue(QStringLiteral("type")).trimmed();
    if (!type.isEmpty() && type != QLatin1String("customer") && type != QLatin1String("supplier"))
        fail(400, QStringLiteral("type must be customer or supplier"));
    // A longer search text is cut to its first 100 characters, not refused.
    const QString search = ctx.req.queryValue(QStringLiteral("searchQuery")).trimmed().left(100);
    return reply(200, json{{"success", true}, {"allParty", listParties(ctx.shop(), type, search, limit)}});
}

HttpResponse saleParties(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"data", listParties(ctx.shop(), QStringLiteral("customer"), {}, 0)}});
}

HttpResponse purchaseParties(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"data", listParties(ctx.shop(), QStringLiteral("supplier"), {}, 0)}});
}

// Serves both routes that end in an id; the "type" in the reply tells a customer from a supplier.
HttpResponse oneParty(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"data", loadParty(ctx.shop(), ctx.id(0, QStringLiteral("Party")))}});
}

} // namespace

// Checks nothing itself: the caller passes a party that has already been validated, as readParty
// does. It opens and commits its own WriteTx. Both times are set to atMs, so a party never edited
// has equal createdAt and updatedAt.
QString insertParty(const QString& shopId, const NewParty& party, qint64 atMs)
{
    const QString id = newId();
    WriteTx tx;
    tx.db().exec(
        QStringLiteral("INSERT INTO parties (id, shop_id, name, name_key, phone, address, type, gstin, created_ms,"
                       " updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, shopId, party.name, party.name.toLower(), nullable(party.phone), nullable(party.address), party.type,
         nullable(party.gstin), atMs, atMs});
    tx.commit();
    return id;
}

void registerPartyRoutes(Router& router)
{
    router.add("POST", "/party/new", true, createParty);
    router.add("PUT", "/update/party/:id", true, updateParty);
    router.add("DELETE", "/del/party/:id", true, deleteParty);
    router.add("GET", "/party/search", true, searchParties);
    // These two lists have no limit and run in the LongWork lane; the search, capped at 100
    // parties, does not.
    router.add("GET", "/party/sale/credit", true, saleParties, Lane::LongWork);
    router.add("GET", "/party/purchase/credit", true, purchaseParties, Lane::LongWork);
    router.add("GET", "/party/sale/credit/:id", true, oneParty);
    router.add("GET", "/party/purchase/credit/:id", true, oneParty);
}

} // namespace kestrova
