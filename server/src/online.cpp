// Orders that customers placed online, with accept and reject of a whole order.
#include "api.h"
#include "columns.h"
#include "db.h"
#include "records.h"
#include "store.h"

#include <QHash>
#include <cmath>

namespace kestrova {

namespace {

// Stores orders that customers place with a shop, and lets the shop list them or accept or reject
// each one as a whole. placeOnline checks the request, placeOnlineOrder writes the order and its
// lines in one transaction, and onlineOrder reads the result back for the reply. setStatus moves
// the lines of an order from pending to one new status. The order JSON is built by onlineOrders,
// whose WHERE text must name the shop and use the alias o. No step here changes product stock.
enum class OnlineLineColumn { OrderId, Id, ProductId, ProductName, ProductPrice, ProductImage, Quantity, Status };
constexpr std::array kOnlineLineColumnNames{"order_id",      "id",       "product_id", "product_name", "product_price",
                                            "product_image", "quantity", "status"};
// Enumerator values serve as column positions, so both lists must stay in the same order; the
// check catches only a differing count (Status is 7, and 7 + 1 = 8 names).
static_assert(int(OnlineLineColumn::Status) + 1 == kOnlineLineColumnNames.size());

enum class OnlineOrderColumn { Id, Consumer, AddressJson, Version, CreatedMs, UpdatedMs };
constexpr std::array kOnlineOrderColumnNames{"id", "consumer", "address_json", "v", "created_ms", "updated_ms"};
static_assert(int(OnlineOrderColumn::UpdatedMs) + 1 == kOnlineOrderColumnNames.size());

// Online orders (alias o) chosen by a WHERE clause that keeps to `shop`, with their lines, oldest first.
json onlineOrders(const Shop& shop, const QString& baseUrl, const QString& where, const QVariantList& params)
{
    const ReadTx snapshot; // the orders and their lines as of one moment
    Db& db = Db::current();
    QHash<QString, json> items;
    // The join is there so that `where`, written against alias o, fits this query as well as the
    // one for the orders; both bind the same params.
    for (const Row& row :
         db.rows(QStringLiteral("SELECT %1 FROM online_lines l JOIN online_orders o ON o.id = l.order_id"
                                " WHERE %2 ORDER BY l.order_id, l.line_no")
                     .arg(selectList("l", kOnlineLineColumnNames), where),
                 params)) {
        using C = OnlineLineColumn;
        const RowColumns<C> line(row);
        auto wholeOrNull
            = [](const QVariant& value) { return value.isNull() ? json(nullptr) : json(value.toLongLong()); };
        json item;
        item["_id"] = jtext(line[C::Id].toString());
        item["productId"] = jtextOrNull(line[C::ProductId]);
        item["productName"] = jtextOrNull(line[C::ProductName]);
        item["productPrice"] = wholeOrNull(line[C::ProductPrice]);
        item["productImage"]
            = line[C::ProductImage].isNull() ? json(nullptr) : jtext(imageUrl(baseUrl, line[C::ProductImage]));
        item["quantity"] = wholeOrNull(line[C::Quantity]);
        item["status"] = jtext(line[C::Status].toString());
        item["sellerId"] = jtext(shop.id);
        item["sellerName"] = jtext(shop.businessName);
        // The first line of an order creates a null entry, which becomes an array here; later
        // lines append to it in line_no order.
        json& list = items[line[C::OrderId].toString()];
        if (list.is_null())
            list = json::array();
        list.push_back(std::move(item));
    }
    json out = json::array();
    for (const Row& row : db.rows(QStringLiteral("SELECT %1 FROM online_orders o WHERE %2 ORDER BY o.seq")
                                      .arg(selectList("o", kOnlineOrderColumnNames), where),
                                  params)) {
        using C = OnlineOrderColumn;
        const RowColumns<C> stored(row);
        json order;
        order["_id"] = jtext(stored[C::Id].toString());
        // Without a stored address the key is left out, whereas an absent consumer is sent as
        // null.
        if (!stored[C::AddressJson].isNull())
            order["addresses"] = json::parse(stored[C::AddressJson].toString().toStdString());
        // value() gives a null json for an order that has no lines, and the reply then carries an
        // empty array.
        const json list = items.value(stored[C::Id].toString());
        order["items"] = list.is_null() ? json::array() : list;
        order["consumer"] = jtextOrNull(stored[C::Consumer]);
        order["createdAt"] = jtext(isoTime(stored[C::CreatedMs].toLongLong()));
        order["updatedAt"] = jtext(isoTime(stored[C::UpdatedMs].toLongLong()));
        order["__v"] = stored[C::Version].toLongLong();
        out.push_back(std::move(order));
    }
    return out;
}

json allOnlineOrders(const Shop& shop, const QString& baseUrl)
{
    return onlineOrders(shop, baseUrl, QStringLiteral("o.shop_id = ?"), {shop.id});
}

std::optional<json> onlineOrder(const Shop& shop, const QString& id, const QString& baseUrl)
{
    // The shop is part of the condition, so another shop's order id finds nothing and looks like
    // an unknown one.
    json found = onlineOrders(shop, baseUrl, QStringLiteral("o.shop_id = ? AND o.id = ?"), {shop.id, id});
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

HttpResponse myOrders(Ctx& ctx)
{
    return reply(200, allOnlineOrders(ctx.shop(), ctx.baseUrl));
}

HttpResponse setStatus(Ctx& ctx, const QString& status)
{
    const QString id = ctx.id(0, QStringLiteral("Order"));
    WriteTx tx;
    Db& db = tx.db();
    if (!db.row(QStringLiteral("SELECT id FROM online_orders WHERE id = ? AND shop_id = ?"), {id, ctx.shop().id}))
        fail(404, QStringLiteral("Order not found"));
    // One line that has left pending is enough to refuse: an order with one line pending and one
    // confirmed gives 409. The check runs in the same write transaction as the updates below.
    if (db.row(QStringLiteral("SELECT id FROM online_lines WHERE order_id = ? AND status <> 'pending' LIMIT 1"), {id}))
        fail(409, QStringLiteral("Only a pending order can be accepted or rejected"));
    const qint64 now = nowMs();
    db.exec(QStringLiteral("UPDATE online_lines SET status = ? WHERE order_id = ?"), {status, id});
    // The status sits on the lines, so the order's own row is touched to show the change in __v
    // and updatedAt.
    db.exec(QStringLiteral("UPDATE online_orders SET v = v + 1, updated_ms = ? WHERE id = ?"), {now, id});
    // Committed first, so that the list in the reply is read with the new status in it.
    tx.commit();
    return reply(200, allOnlineOrders(ctx.shop(), ctx.baseUrl));
}

std::optional<json> readAddress(const json& body)
{
    auto it = body.find("addresses");
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object())
        fail(400, QStringLiteral("addresses must be an object"));
    json a = json::object();
    // Only these keys are copied: an absent one becomes null and an unknown one is dropped.
    // Latitude and longitude are handled as text like the rest.
    for (const char* key :
         {"name", "state", "city", "pinCode", "streetAddress", "additionalInfo", "landmark", "latitude", "longitude"}) {
        const auto v = in::text(*it, key, 300);
        a[key] = v ? jtext(*v) : json(nullptr);
    }
    const auto phone = in::integer(*it, "phoneNumber", 0, 999'999'999'999'999);
    a["phoneNumber"] = phone ? json(*phone) : json(nullptr);
    // Keys in the order the client's reader lists them.
    json ordered = json::object();
    for (const char* key : {"name", "state", "city", "phoneNumber", "pinCode", "streetAddress", "additionalInfo",
                            "landmark", "latitude", "longitude"})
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
        // Only the product id and quantity are taken from the client; name, price and image come
        // from the product's row in placeOnlineOrder.
        OnlineLineIn l;
        l.productId = in::requiredText(item, "productId", 24);
        if (!isId(l.productId))
            fail(400, QStringLiteral("Unknown product"));
        l.quantity = in::requiredInteger(item, "quantity", 1, 10'000);
        lines.push_back(l);
    }
    const QString id = placeOnlineOrder(ctx.shop(), consumer, address, lines, QStringLiteral("pending"), nowMs());
    const auto placed = onlineOrder(ctx.shop(), id, ctx.baseUrl);
    if (!placed)
        fail(500, QStringLiteral("The order was not stored"));
    return reply(201, json{{"success", true}, {"order", *placed}});
}

} // namespace

QString placeOnlineOrder(const Shop& shop, const std::optional<QString>& consumer, const std::optional<json>& address,
                         const std::vector<OnlineLineIn>& lines, const QString& status, qint64 atMs)
{
    const QString id = newId();
    WriteTx tx;
    Db& db = tx.db();
    // The address goes in as JSON text, which onlineOrders parses again. Both times are set to
    // atMs, so createdAt and updatedAt start equal.
    db.exec(QStringLiteral("INSERT INTO online_orders (id, shop_id, consumer, address_json, created_ms, updated_ms) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {id, shop.id, nullable(consumer), nullable(address ? std::optional(qstr(address->dump())) : std::nullopt),
             atMs, atMs});
    int lineNo = 0;
    for (const OnlineLineIn& line : lines) {
        enum Product { Name, SellingPrice, Image }; // the columns of the SELECT just below
        // Name, price and image are copied into the line, so later product edits leave placed
        // orders as they were. A deleted product or one of another shop is not found.
        const auto product = db.row(
            QStringLiteral(
                "SELECT name, selling_price, image FROM products WHERE id = ? AND shop_id = ? AND deleted = 0"),
            {line.productId, shop.id});
        // Raised before the commit, so an order with one unknown product among good ones is not
        // stored in part.
        if (!product)
            fail(400, QStringLiteral("Unknown product %1").arg(line.productId));
        // The price is rounded to a whole number, as onlineOrders reads it back as an integer:
        // 49.5 is stored as 50. lineNo counts from 0 and keeps the order in which the lines were
        // sent.
        db.exec(QStringLiteral("INSERT INTO online_lines (id, order_id, line_no, product_id, product_name, "
                               "product_price, product_image,"
                               " quantity, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {newId(), id, lineNo++, line.productId, product->value(Name),
                 qlonglong(std::llround(product->value(SellingPrice).toDouble())), product->value(Image), line.quantity,
                 status});
    }
    tx.commit();
    return id;
}

void registerOnlineOrderRoutes(Router& router)
{
    router.add("GET", "/myorders", true, myOrders, Lane::LongWork);
    // Accepting and rejecting share setStatus and differ just in the status they write; the id in
    // the path is its ctx.id(0).
    router.add(
        "GET", "/myorders/acceptall/:id", true, [](Ctx& ctx) { return setStatus(ctx, QStringLiteral("confirmed")); },
        Lane::LongWork);
    router.add(
        "GET", "/myorders/rejectall/:id", true, [](Ctx& ctx) { return setStatus(ctx, QStringLiteral("rejected")); },
        Lane::LongWork);
    router.add("POST", "/myorders/new", true, placeOnline);
}

} // namespace kestrova
