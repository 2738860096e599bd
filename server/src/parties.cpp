// Customers and suppliers with their running balances.
#include "api.h"
#include "db.h"
#include "records.h"
#include "store.h"

namespace kestrova {

const char* const kPartyColumns = "y.id, y.name, y.phone, y.address, y.type, y.balance, y.v, y.created_ms, y.updated_ms, y.deleted";

json partyJson(const Row& r, int o)
{
    json p;
    p["_id"] = jtext(r[o + 0].toString());
    p["name"] = jtext(r[o + 1].toString());
    p["phoneNumber"] = jtextOrNull(r[o + 2]);
    p["address"] = jtextOrNull(r[o + 3]);
    p["type"] = jtext(r[o + 4].toString());
    p["balance"] = r[o + 5].toLongLong();
    p["createdAt"] = jtext(isoTime(r[o + 7].toLongLong()));
    p["updatedAt"] = jtext(isoTime(r[o + 8].toLongLong()));
    p["__v"] = r[o + 6].toLongLong();
    return p;
}

namespace {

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
    NewParty p;
    p.name = in::requiredText(body, "name", 200);
    p.type = readType(body);
    p.phone = readPhone(body);
    p.address = in::text(body, "address", 500);
    if (p.address && p.address->trimmed().isEmpty())
        p.address.reset();
    return p;
}

json loadParty(const Shop& shop, const QString& id)
{
    const auto r = Db::current().row(
        QStringLiteral("SELECT %1 FROM parties y WHERE y.id = ? AND y.shop_id = ? AND y.deleted = 0").arg(QLatin1String(kPartyColumns)),
        {id, shop.id});
    if (!r)
        fail(404, QStringLiteral("Party not found"));
    return partyJson(*r, 0);
}

json listParties(const Shop& shop, const QString& type, const QString& search, qint64 limit)
{
    QString sql = QStringLiteral("SELECT %1 FROM parties y WHERE y.shop_id = ? AND y.deleted = 0").arg(QLatin1String(kPartyColumns));
    QVariantList params{shop.id};
    if (!type.isEmpty()) {
        sql += QStringLiteral(" AND y.type = ?");
        params << type;
    }
    if (!search.isEmpty()) {
        sql += QStringLiteral(" AND y.name_key LIKE ? ESCAPE '\\'");
        params << containsPattern(search.toLower());
    }
    sql += QStringLiteral(" ORDER BY y.name_key, y.seq");
    if (limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        params << limit;
    }
    json list = json::array();
    for (const Row& r : Db::current().rows(sql, params))
        list.push_back(partyJson(r, 0));
    return list;
}

HttpResponse createParty(Ctx& ctx)
{
    const NewParty p = readParty(ctx.body());
    const QString id = insertParty(ctx.me().id, p, nowMs());
    return reply(201, json{{"success", true}, {"party", loadParty(ctx.me(), id)}});
}

HttpResponse updateParty(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Party"));
    const NewParty p = readParty(ctx.body());
    WriteTx tx;
    const auto old = tx.db().row(QStringLiteral("SELECT type FROM parties WHERE id = ? AND shop_id = ? AND deleted = 0"), {id, ctx.me().id});
    if (!old)
        fail(404, QStringLiteral("Party not found"));
    if ((*old)[0].toString() != p.type
        && tx.db().row(QStringLiteral("SELECT id FROM orders WHERE party_id = ? AND deleted = 0 LIMIT 1"), {id}))
        fail(409, QStringLiteral("A party with credit history cannot change between customer and supplier"));
    tx.db().exec(QStringLiteral("UPDATE parties SET name = ?, name_key = ?, phone = ?, address = ?, type = ?, v = v + 1, updated_ms = ?"
                                " WHERE id = ? AND shop_id = ?"),
                 {p.name, p.name.toLower(), nullable(p.phone), nullable(p.address), p.type, nowMs(), id, ctx.me().id});
    tx.commit();
    return reply(200, json{{"success", true}, {"party", loadParty(ctx.me(), id)}});
}

HttpResponse deleteParty(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Party"));
    WriteTx tx;
    // Kept as deleted: its orders stay in the reports with its name.
    if (tx.db().exec(QStringLiteral("UPDATE parties SET deleted = 1, v = v + 1, updated_ms = ? WHERE id = ? AND shop_id = ? AND deleted = 0"),
                     {nowMs(), id, ctx.me().id}) != 1)
        fail(404, QStringLiteral("Party not found"));
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Party deleted"}});
}

HttpResponse searchParties(Ctx& ctx)
{
    json q = json::object();
    if (ctx.req.hasQuery(QStringLiteral("limit")))
        q["limit"] = ctx.req.queryValue(QStringLiteral("limit")).toStdString();
    const qint64 limit = in::integer(q, "limit", 1, 100).value_or(10);
    const QString type = ctx.req.queryValue(QStringLiteral("type")).trimmed();
    if (!type.isEmpty() && type != QLatin1String("customer") && type != QLatin1String("supplier"))
        fail(400, QStringLiteral("type must be customer or supplier"));
    const QString search = ctx.req.queryValue(QStringLiteral("searchQuery")).trimmed().left(100);
    return reply(200, json{{"success", true}, {"allParty", listParties(ctx.me(), type, search, limit)}});
}

HttpResponse saleParties(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"data", listParties(ctx.me(), QStringLiteral("customer"), {}, 0)}});
}

HttpResponse purchaseParties(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"data", listParties(ctx.me(), QStringLiteral("supplier"), {}, 0)}});
}

HttpResponse oneParty(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"data", loadParty(ctx.me(), ctx.id(0, QStringLiteral("Party")))}});
}

} // namespace

QString insertParty(const QString& shopId, const NewParty& p, qint64 atMs)
{
    const QString id = newId();
    WriteTx tx;
    tx.db().exec(QStringLiteral("INSERT INTO parties (id, shop_id, name, name_key, phone, address, type, created_ms, updated_ms)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, shopId, p.name, p.name.toLower(), nullable(p.phone), nullable(p.address), p.type, atMs, atMs});
    tx.commit();
    return id;
}

void registerPartyRoutes(Router& r)
{
    r.add("POST", "/party/new", true, createParty);
    r.add("PUT", "/update/party/:id", true, updateParty);
    r.add("DELETE", "/del/party/:id", true, deleteParty);
    r.add("GET", "/party/search", true, searchParties);
    r.add("GET", "/party/sale/credit", true, saleParties);
    r.add("GET", "/party/purchase/credit", true, purchaseParties);
    r.add("GET", "/party/sale/credit/:id", true, oneParty);
    r.add("GET", "/party/purchase/credit/:id", true, oneParty);
}

} // namespace kestrova
