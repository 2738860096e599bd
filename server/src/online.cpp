// Orders that customers placed online, with accept and reject of a whole order.
#include "api.h"
#include "db.h"
#include "records.h"
#include "store.h"

#include <QHash>
#include <cmath>

namespace kestrova {

namespace {

json onlineOrders(const Shop& shop, const QString& baseUrl)
{
    Db& db = Db::current();
    QHash<QString, json> items;
    for (const Row& r : db.rows(QStringLiteral("SELECT l.order_id, l.id, l.product_id, l.product_name, l.product_price, l.product_image,"
                                               " l.quantity, l.status FROM online_lines l JOIN online_orders o ON o.id = l.order_id"
                                               " WHERE o.shop_id = ? ORDER BY l.order_id, l.line_no"),
                                {shop.id})) {
        json item;
        item["_id"] = jtext(r[1].toString());
        item["productId"] = jtextOrNull(r[2]);
        item["productName"] = jtextOrNull(r[3]);
        item["productPrice"] = r[4].isNull() ? json(nullptr) : json(r[4].toLongLong());
        item["productImage"] = r[5].isNull() ? json(nullptr) : jtext(imageUrl(baseUrl, r[5]));
        item["quantity"] = r[6].isNull() ? json(nullptr) : json(r[6].toLongLong());
        item["status"] = jtext(r[7].toString());
        item["sellerId"] = jtext(shop.id);
        item["sellerName"] = jtext(shop.businessName);
        json& list = items[r[0].toString()];
        if (list.is_null())
            list = json::array();
        list.push_back(std::move(item));
    }
    json out = json::array();
    for (const Row& r : db.rows(QStringLiteral("SELECT o.id, o.consumer, o.address_json, o.v, o.created_ms, o.updated_ms"
                                               " FROM online_orders o WHERE o.shop_id = ? ORDER BY o.seq"),
                                {shop.id})) {
        json o;
        o["_id"] = jtext(r[0].toString());
        if (!r[2].isNull())
            o["addresses"] = json::parse(r[2].toString().toStdString());
        const json list = items.value(r[0].toString());
        o["items"] = list.is_null() ? json::array() : list;
        o["consumer"] = jtextOrNull(r[1]);
        o["createdAt"] = jtext(isoTime(r[4].toLongLong()));
        o["updatedAt"] = jtext(isoTime(r[5].toLongLong()));
        o["__v"] = r[3].toLongLong();
        out.push_back(std::move(o));
    }
    return out;
}

HttpResponse myOrders(Ctx& ctx) { return reply(200, onlineOrders(ctx.me(), ctx.baseUrl)); }

HttpResponse setStatus(Ctx& ctx, const QString& status)
{
    const QString id = ctx.id(0, QStringLiteral("Order"));
    WriteTx tx;
    Db& db = tx.db();
    if (!db.row(QStringLiteral("SELECT id FROM online_orders WHERE id = ? AND shop_id = ?"), {id, ctx.me().id}))
        fail(404, QStringLiteral("Order not found"));
    if (db.row(QStringLiteral("SELECT id FROM online_lines WHERE order_id = ? AND status <> 'pending' LIMIT 1"), {id}))
        fail(409, QStringLiteral("Only a pending order can be accepted or rejected"));
    const qint64 now = nowMs();
    db.exec(QStringLiteral("UPDATE online_lines SET status = ? WHERE order_id = ?"), {status, id});
    db.exec(QStringLiteral("UPDATE online_orders SET v = v + 1, updated_ms = ? WHERE id = ?"), {now, id});
    tx.commit();
    return reply(200, onlineOrders(ctx.me(), ctx.baseUrl));
}

std::optional<json> readAddress(const json& body)
{
    auto it = body.find("addresses");
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object())
        fail(400, QStringLiteral("addresses must be an object"));
    json a = json::object();
    for (const char* key : {"name", "state", "city", "pinCode", "streetAddress", "additionalInfo", "landmark", "latitude", "longitude"}) {
        const auto v = in::text(*it, key, 300);
        a[key] = v ? jtext(*v) : json(nullptr);
    }
    const auto phone = in::integer(*it, "phoneNumber", 0, 999'999'999'999'999);
    a["phoneNumber"] = phone ? json(*phone) : json(nullptr);
    // Keys in the order the client's reader lists them.
    json ordered = json::object();
    for (const char* key : {"name", "state", "city", "phoneNumber", "pinCode", "streetAddress", "additionalInfo", "landmark", "latitude", "longitude"})
        ordered[key] = a[key];
    return ordered;
}

HttpResponse placeOnline(Ctx& ctx)
{
    const json body = ctx.body();
    const auto consumer = in::text(body, "consumer", 100);
    const auto address = readAddress(body);
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array() || items->empty() || items->size() > 100)
        fail(400, QStringLiteral("items must be an array of 1 to 100 lines"));
    std::vector<OnlineLineIn> lines;
    for (const json& item : *items) {
        if (!item.is_object())
            fail(400, QStringLiteral("Each item must be an object"));
        OnlineLineIn l;
        l.productId = in::requiredText(item, "productId", 24);
        if (!isId(l.productId))
            fail(400, QStringLiteral("Unknown product"));
        l.quantity = in::requiredInteger(item, "quantity", 1, 10'000);
        lines.push_back(l);
    }
    const QString id = placeOnlineOrder(ctx.me(), consumer, address, lines, QStringLiteral("pending"), nowMs());
    for (const json& o : onlineOrders(ctx.me(), ctx.baseUrl))
        if (o["_id"] == id.toStdString())
            return reply(201, json{{"success", true}, {"order", o}});
    fail(500, QStringLiteral("The order was not stored"));
}

} // namespace

QString placeOnlineOrder(const Shop& shop, const std::optional<QString>& consumer, const std::optional<json>& address,
                         const std::vector<OnlineLineIn>& lines, const QString& status, qint64 atMs)
{
    const QString id = newId();
    WriteTx tx;
    Db& db = tx.db();
    db.exec(QStringLiteral("INSERT INTO online_orders (id, shop_id, consumer, address_json, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, shop.id, nullable(consumer), nullable(address ? std::optional(qstr(address->dump())) : std::nullopt), atMs, atMs});
    int lineNo = 0;
    for (const OnlineLineIn& l : lines) {
        const auto p = db.row(QStringLiteral("SELECT name, selling_price, image FROM products WHERE id = ? AND shop_id = ? AND deleted = 0"),
                              {l.productId, shop.id});
        if (!p)
            fail(400, QStringLiteral("Unknown product %1").arg(l.productId));
        db.exec(QStringLiteral("INSERT INTO online_lines (id, order_id, line_no, product_id, product_name, product_price, product_image,"
                               " quantity, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {newId(), id, lineNo++, l.productId, (*p)[0], qlonglong(std::llround((*p)[1].toDouble())), (*p)[2], l.quantity, status});
    }
    tx.commit();
    return id;
}

void registerOnlineOrderRoutes(Router& r)
{
    r.add("GET", "/myorders", true, myOrders);
    r.add("GET", "/myorders/acceptall/:id", true, [](Ctx& c) { return setStatus(c, QStringLiteral("confirmed")); });
    r.add("GET", "/myorders/rejectall/:id", true, [](Ctx& c) { return setStatus(c, QStringLiteral("rejected")); });
    r.add("POST", "/myorders/new", true, placeOnline);
}

} // namespace kestrova
