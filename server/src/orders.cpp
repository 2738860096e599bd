// Sale and purchase orders, credit entries, corrections and deletions, and the credit
// histories. Every write moves stock and balances in the same transaction as the order.
#include "api.h"
#include "bounds.h"
#include "db.h"
#include "gst_codes.h"
#include "gst_line.h"
#include "json_text.h"
#include "money.h"
#include "records.h"
#include "request_keys.h"
#include "secrets.h"
#include "soft_delete.h"
#include "store.h"

#include <QHash>
#include <QRegularExpression>

namespace kestrova {

// Turns requests into sale and purchase orders and credit entries, and keeps product stock and
// party balances in step with them. readOrder checks a body, placeOrder stores it once per shop,
// kind and invoice number, and addCreditEntry stores an amount without lines. Corrections and
// deletions load a StoredOrder first and apply the difference from, or the reverse of, its effect.
// Each write commits its order row together with what moveStock and moveBalance change, stock
// first where both run; a broken bound fails before the commit. Stored amounts are in paise.
qint64 balanceEffect(const QString& mode, qint64 total)
{
    // A Credit total of 50000 paise raises the balance by 50000 and a Settle of the same size
    // lowers it by 50000. Other modes leave it alone.
    if (mode == QLatin1String("Credit"))
        return total;
    if (mode == QLatin1String("Settle"))
        return -total;
    return 0;
}

namespace {

QString partyTypeFor(const QString& kind)
{
    // Any kind other than "sale" counts as a purchase here, so a third kind would need its own
    // case.
    return kind == QLatin1String("sale") ? QStringLiteral("customer") : QStringLiteral("supplier");
}

// The party of a new order or entry: of this shop, not deleted, of the kind's type. Its GSTIN.
std::optional<QString> checkParty(Db& db, const Shop& shop, const QString& partyId, const QString& kind)
{
    enum Column { Type, Gstin }; // the columns of the SELECT just below
    const auto party
        = db.row(QStringLiteral("SELECT type, gstin FROM parties WHERE id = ? AND shop_id = ? AND deleted = 0"),
                 {partyId, shop.id});
    // One answer covers a party that is missing, deleted or of another shop, because the WHERE
    // clause drops all three.
    if (!party)
        fail(400, QStringLiteral("Unknown party"));
    if (party->value(Type).toString() != partyTypeFor(kind))
        fail(400, QStringLiteral("The party of a %1 must be a %2").arg(kind, partyTypeFor(kind)));
    const QString gstin = party->value(Gstin).toString();
    // A NULL column reads as an empty string, so both come back as nullopt.
    return gstin.isEmpty() ? std::nullopt : std::optional(gstin);
}

// What a line keeps of its product at the moment of sale.
struct ProductAtSale {
    // Empty when the product's stored rate is not a number, which stays distinct from a rate of 0.
    std::optional<double> rate;
    // Kept as raw column values, so that a NULL goes into the order line as NULL.
    QVariant hsnCode, uqc, name;
};

// The products of the order's lines: of this shop and not deleted, else 400.
QHash<QString, ProductAtSale> productsAtSale(Db& db, const Shop& shop, const std::vector<OrderLineIn>& lines)
{
    enum Column { GstRate, HsnCode, Uqc, Name }; // the columns of the SELECT just below
    QHash<QString, ProductAtSale> products;
    for (const OrderLineIn& line : lines) {
        // A product that stands on several lines is looked up once; placeOrder later takes each
        // line's product from this map.
        if (products.contains(line.product))
            continue;
        const auto product = db.row(QStringLiteral("SELECT gst_rate, hsn_code, uqc, name FROM products"
                                                   " WHERE id = ? AND shop_id = ? AND deleted = 0"),
                                    {line.product, shop.id});
        if (!product)
            fail(400, QStringLiteral("Unknown product %1").arg(line.product));
        bool numeric = false;
        // The rate is parsed from text: "18" gives 18, while text that is not a number leaves
        // `numeric` false and the rate empty.
        const double rate = product->value(GstRate).toString().toDouble(&numeric);
        products.insert(line.product,
                        {numeric ? std::optional(rate) : std::nullopt, product->value(HsnCode), product->value(Uqc),
                         product->value(Name)});
    }
    return products;
}

// A guard in the UPDATE itself keeps the bound under concurrent writers too.
void moveBalance(Db& db, const std::optional<QString>& partyId, qint64 delta, qint64 now)
{
    // Without a party, or when nothing changes, the party row and its version stay as they are.
    if (!partyId || delta == 0)
        return;
    // A count other than 1 means that the new balance would leave the range or that the row is
    // gone; either way the failure comes before the commit. Neither shop nor deleted is tested, so
    // callers must bring an id they have checked or read from a stored order, and undoing an old
    // order still reaches a party marked deleted since.
    if (db.exec(QStringLiteral("UPDATE parties SET balance = balance + ?, v = v + 1, updated_ms = ?"
                               " WHERE id = ? AND balance + ? BETWEEN ? AND ?"),
                {delta, now, *partyId, delta, -kMaxBalancePaise, kMaxBalancePaise})
        != 1)
        fail(400,
             QStringLiteral("The party's balance would pass %1 rupees either way; nothing was saved").arg(kMaxBalance));
}

// Stock moves by sign * quantity for every line of the order (a sale lowers, a purchase raises).
// Products are updated in id order, so two orders never lock the same rows in opposite orders.
void moveStock(Db& db, const QString& orderId, qint64 sign, qint64 now)
{
    enum Moved { ProductId, Quantity }; // the columns of the SELECT just below
    for (const Row& moved :
         db.rows(QStringLiteral("SELECT product_id, SUM(quantity) FROM order_lines WHERE order_id = ?"
                                " GROUP BY product_id ORDER BY product_id"),
                 {orderId})) {
        // Lines of the same product are summed first, so the bound is tested on the net move: a
        // sale with lines of 2 and 3 gives -1 * 5 = -5 in one update.
        const qint64 delta = sign * moved[Quantity].toLongLong();
        // A NULL stock counts as 0, and stock may go below zero down to -kMaxStock. The quantity
        // is added in SQL rather than read and written back, so a concurrent change is not
        // overwritten.
        if (db.exec(
                QStringLiteral("UPDATE products SET quantity = COALESCE(quantity, 0) + ?, v = v + 1, stock_v = v + 1,"
                               " updated_ms = ? WHERE id = ? AND COALESCE(quantity, 0) + ? BETWEEN ? AND ?"),
                {delta, now, moved[ProductId], delta, -kMaxStock, kMaxStock})
            != 1)
            fail(400,
                 QStringLiteral("The stock of product %1 would pass %2 either way; nothing was saved")
                     .arg(moved[ProductId].toString())
                     .arg(kMaxStock));
    }
}

std::optional<PaymentMode> paymentModeNamed(const QString& mode)
{
    // The position of the name becomes the enum value, so PaymentMode and kPaymentModeNames must
    // keep the same order. The match is exact, including case.
    for (std::size_t index = 0; index < kPaymentModeNames.size(); ++index)
        if (mode == QLatin1String(kPaymentModeNames[index]))
            return PaymentMode(index);
    return std::nullopt;
}

// A split payment, [{"mode", "amount"}, ...]: each mode at most once, every amount above zero.
std::optional<PaymentParts> readPayments(const json& body)
{
    // No payments, or null, means an ordinary order paid in one mode; an empty list is refused
    // instead of being taken for that.
    const auto list = body.find("payments");
    if (list == body.end() || list->is_null())
        return std::nullopt;
    if (!list->is_array() || list->empty() || list->size() > kPaymentModeNames.size())
        fail(400, QStringLiteral("payments must be a list of 1 to 4 parts, each {\"mode\", \"amount\"}"));
    PaymentParts parts;
    for (const json& part : *list) {
        if (!part.is_object())
            fail(400, QStringLiteral("Each part of payments must be an object"));
        const QString mode = in::requiredText(part, "mode", 20);
        const std::optional<PaymentMode> named = paymentModeNamed(mode);
        if (!named)
            fail(400, QStringLiteral("A payment's mode must be one of Cash, UPI, Bank Transfer, Credit"));
        // A reference into the slot of this mode: a value already there shows that the mode came
        // before, and the read below fills it.
        std::optional<qint64>& amount = parts[std::size_t(*named)];
        if (amount)
            fail(400, QStringLiteral("A payment has one part of each mode at most; %1 comes twice").arg(mode));
        // The minimum of 1 keeps a present part above zero, so readOrder can take a result of 0
        // from partOf to mean that the mode is absent.
        amount = in::amount(part, "amount", 1, kMaxAmountPaise);
        if (!amount)
            fail(400, QStringLiteral("Each part of payments needs an amount"));
    }
    return parts;
}

// The part of a payment in this mode, in paise.
qint64 partOf(const std::optional<PaymentParts>& parts, PaymentMode mode)
{
    // 0 stands both for an order without split payments and for a mode the split leaves out;
    // paymentPart is what tells them apart.
    return parts ? (*parts)[std::size_t(mode)].value_or(0) : 0;
}

// A part as stored: its paise for a split payment (0 for a mode it leaves out), else NULL.
QVariant paymentPart(const std::optional<PaymentParts>& parts, PaymentMode mode)
{
    // For 300 rupees Cash and 200 Credit the stored parts are 30000, 0, 0 and 20000; an unsplit
    // order has NULL in all four. storedOrder tells a split payment by that difference.
    return nullable(parts ? std::optional<qint64>(partOf(parts, mode)) : std::nullopt);
}

// What an order adds to its party's balance: a split payment's credit part, else the whole
// total when on credit.
qint64 orderBalanceEffect(const QString& mode, const std::optional<PaymentParts>& parts, qint64 total)
{
    // With a total of 50000 and a Credit part of 20000 the balance moves by 20000. Without parts,
    // mode Credit gives 50000 and mode Cash gives 0. When parts exist, `mode` plays no role.
    return parts ? partOf(parts, PaymentMode::Credit) : balanceEffect(mode, total);
}

OrderIn readOrder(const json& body, const QString& kind)
{
    static const QRegularExpression invoiceShape(QStringLiteral("^[A-Za-z0-9_/-]{1,64}$"));
    OrderIn order;
    order.kind = kind;
    order.mode = in::requiredText(body, "modeOfPayment", 40);
    if (!paymentModeNamed(order.mode))
        fail(400, QStringLiteral("modeOfPayment must be one of Cash, Credit, Bank Transfer, UPI"));
    order.payments = readPayments(body);
    // The main mode must be one of the split's modes, so Cash with parts in UPI and Credit is
    // refused. The name passed the check above, so paymentModeNamed has a value to dereference.
    if (order.payments && partOf(order.payments, *paymentModeNamed(order.mode)) == 0)
        fail(400, QStringLiteral("modeOfPayment must be the mode of one of the payments"));
    order.party = in::text(body, "party", 24);
    if (order.party && !isId(*order.party))
        fail(400, QStringLiteral("Unknown party"));
    // With a split, the Credit part decides and not the main mode: Cash as the mode with a Credit
    // part of 20000 still needs a party, whose balance will take it.
    const bool onCredit = order.payments ? partOf(order.payments, PaymentMode::Credit) > 0
                                         : order.mode == QLatin1String("Credit");
    if (onCredit && !order.party)
        fail(400, QStringLiteral("A credit %1 needs a party").arg(kind));
    order.invoiceNum = in::requiredText(body, "invoiceNum", 64);
    if (!invoiceShape.match(order.invoiceNum).hasMatch())
        fail(400, QStringLiteral("invoiceNum may hold only letters, digits, '-', '_' and '/'"));
    // The buyer's fields are read for a sale alone; in a purchase they stay empty even if the body
    // has them.
    if (kind == QLatin1String("sale")) {
        order.reciverName = in::text(body, "reciverName", 200);
        order.businessName = in::text(body, "businessName", 200);
        order.businessAddress = in::text(body, "businessAddress", 500);
        order.gst = in::text(body, "gst", 20);
        order.placeOfSupply = in::text(body, "placeOfSupply", 2);
        if (order.placeOfSupply && order.placeOfSupply->trimmed().isEmpty())
            order.placeOfSupply.reset(); // none chosen: the shop's state
        if (order.placeOfSupply && !isStateCode(*order.placeOfSupply))
            fail(400, QStringLiteral("placeOfSupply must be a two-digit state code: 01 to 38, or 97"));
    }
    const auto items = body.find("orderItems");
    if (items == body.end() || items->is_null())
        fail(400, QStringLiteral("orderItems is required"));
    if (!items->is_array())
        fail(400, QStringLiteral("orderItems must be an array"));
    if (items->empty())
        fail(400, QStringLiteral("An order needs at least one line"));
    if (items->size() > 500)
        fail(400, QStringLiteral("An order has at most 500 lines"));
    for (const json& item : *items) {
        if (!item.is_object())
            fail(400, QStringLiteral("Each order line must be an object"));
        OrderLineIn line;
        line.product = in::requiredText(item, "product", 24);
        if (!isId(line.product))
            fail(400, QStringLiteral("Unknown product"));
        line.quantity = in::requiredInteger(item, "quantity", 1, kMaxLineQuantity);
        // Zero is a permitted price; what is refused is a missing one.
        const auto price = in::number(item, "price", 0, kMaxPrice);
        if (!price)
            fail(400, QStringLiteral("price is required"));
        line.price = *price;
        // The sent tax figures are kept as text and may be absent; placeOrder stores them beside
        // the tax it gets from lineTax.
        if (kind == QLatin1String("sale")) {
            line.saleCGST = in::numericText(item, "saleCGST", 0, kMaxPrice);
            line.saleSGST = in::numericText(item, "saleSGST", 0, kMaxPrice);
            line.baseSellingPrice = in::numericText(item, "baseSellingPrice", 0, kMaxPrice);
            line.saleIGST = in::numericText(item, "saleIGST", 0, kMaxPrice);
        }
        order.lines.push_back(line);
    }
    return order;
}

// What identifies an order's content, to tell a retry from a different order with the same number.
QString orderDigest(const OrderIn& order)
{
    auto textOrNull
        = [](const std::optional<QString>& text) { return text ? json(text->toStdString()) : json(nullptr); };
    // Each line is a fixed-position array with null for absent values, so a value cannot shift
    // into another's place. Line order counts: the same lines in another order give another
    // digest. The request key is left out of the digest, so a retry under a new key still matches.
    json lines = json::array();
    for (const OrderLineIn& line : order.lines)
        lines.push_back(
            json::array({line.product.toStdString(), line.quantity, line.price, textOrNull(line.saleCGST),
                         textOrNull(line.saleSGST), textOrNull(line.baseSellingPrice), textOrNull(line.saleIGST)}));
    json all
        = json::array({order.kind.toStdString(), order.mode.toStdString(), textOrNull(order.party),
                       order.invoiceNum.toStdString(), textOrNull(order.reciverName), textOrNull(order.businessName),
                       textOrNull(order.businessAddress), textOrNull(order.gst), lines});
    if (order.placeOfSupply) // after the rest: an order sent without one digests as it did before
        all.push_back(order.placeOfSupply->toStdString());
    if (order.payments) {
        json parts = json::array();
        for (const std::optional<qint64>& part : *order.payments)
            parts.push_back(part ? json(*part) : json(nullptr));
        // Carries its own key, so a split payment cannot be mistaken for a place of supply, which
        // is also optional and comes as plain text.
        all.push_back({{"payments", parts}});
    }
    return digestHex(QByteArray::fromStdString(all.dump()));
}

// The total in paise: the sum of quantity × line price; one above the largest amount is refused.
qint64 orderTotal(const std::vector<OrderLineIn>& lines)
{
    // Works in whole paise, with the limit checked at each step: 3 at 19.99 and 2 at 5.00 give
    // 5997 + 1000 = 6997.
    PaiseSum sum;
    for (const OrderLineIn& line : lines)
        if (!sum.add(line.quantity, paiseOf(line.price), kMaxAmountPaise))
            fail(400, QStringLiteral("The order's total would pass %1 rupees").arg(kMaxAmount));
    return sum.paise();
}

HttpResponse newOrder(Ctx& ctx, const QString& kind)
{
    OrderIn order = readOrder(ctx.body(), kind);
    order.requestKey = requestKey(ctx.req);
    // placed.created is false when the same order was already stored; the client then gets that
    // order with 200 instead of 201, and no second one is added.
    const PlacedOrder placed = placeOrder(ctx.shop(), order, nowMs());
    return orderReply(placed.created ? 201 : 200, ctx.shop(), placed.id, ctx.baseUrl,
                      placed.created ? QStringLiteral("Order was created successfully")
                                     : QStringLiteral("This order was saved before"));
}

HttpResponse history(Ctx& ctx, const QString& kind)
{
    const QString partyId = ctx.id(0, QStringLiteral("Party"));
    const ReadTx snapshot;
    if (!Db::current().row(QStringLiteral("SELECT id FROM parties WHERE id = ? AND shop_id = ? AND deleted = 0"),
                           {partyId, ctx.shop().id}))
        fail(404, QStringLiteral("Party not found"));
    JsonText out;
    out.raw("{\"success\":true,\"data\":");
    // There is no condition on entry or mode, so the list holds full orders and credit entries
    // alike, oldest first, with o.seq settling equal times.
    writeOrders(out, ctx.shop(), QStringLiteral("o.party_id = ? AND o.kind = ? AND o.deleted = 0"), {partyId, kind},
                QStringLiteral("o.created_ms, o.seq"), ctx.baseUrl);
    out.close('}');
    return replyText(200, out.take());
}

HttpResponse newEntry(Ctx& ctx, const QString& kind)
{
    const QString partyId = ctx.id(0, QStringLiteral("Party"));
    const json body = ctx.body();
    const QString mode = in::requiredText(body, "modeOfPayment", 20);
    if (mode != QLatin1String("Settle") && mode != QLatin1String("Credit"))
        fail(400, QStringLiteral("modeOfPayment must be Settle or Credit"));
    auto amount = in::amount(body, "amount", 1, kMaxAmountPaise);
    // `amount` wins when both are present; `total` is read when it is absent.
    if (!amount)
        amount = in::amount(body, "total", 1, kMaxAmountPaise);
    if (!amount)
        fail(400, QStringLiteral("amount is required"));
    const QString id = addCreditEntry(ctx.shop(), kind, partyId, mode, *amount, nowMs());
    return orderReply(201, ctx.shop(), id, ctx.baseUrl);
}

// What is needed to reckon the effect an order has had on its party's balance, so that it can be
// adjusted or undone.
struct StoredOrder {
    QString mode;
    qint64 total = 0;
    std::optional<QString> party;
    std::optional<PaymentParts> payments;

    qint64 balanceEffect() const { return orderBalanceEffect(mode, payments, total); }
};

// An order of this shop and kind that is not deleted, else 404.
StoredOrder storedOrder(Db& db, const Shop& shop, const QString& id, const QString& kind)
{
    // FirstPart marks cash_paise; the other three parts follow it in the SELECT in PaymentMode
    // order, which the loop below counts on when it adds the mode's index.
    enum Column { Mode, Total, PartyId, FirstPart }; // the columns of the SELECT just below
    const auto order = db.row(QStringLiteral("SELECT mode, total, party_id, cash_paise, upi_paise, bank_paise,"
                                             " credit_paise FROM orders"
                                             " WHERE id = ? AND shop_id = ? AND kind = ? AND deleted = 0"),
                              {id, shop.id, kind});
    // A purchase id sent to a sale route gives 404 too, because kind is part of the condition.
    if (!order)
        fail(404, QStringLiteral("Order not found"));
    const QVariant party = order->value(PartyId);
    StoredOrder stored{order->value(Mode).toString(), order->value(Total).toLongLong(),
                       party.isNull() ? std::nullopt : std::optional(party.toString()), std::nullopt};
    PaymentParts parts;
    for (std::size_t mode = 0; mode < parts.size(); ++mode)
        if (const QVariant part = order->value(FirstPart + int(mode)); !part.isNull())
            parts[mode] = part.toLongLong();
    // A stored 0 counts as a value, so just an order with NULL in all four columns is left without
    // payments.
    if (std::any_of(parts.begin(), parts.end(), [](const auto& part) { return part.has_value(); }))
        stored.payments = parts;
    return stored;
}

HttpResponse correctOrder(Ctx& ctx, const QString& kind)
{
    const QString id = ctx.id(0, QStringLiteral("Order"));
    const auto total = in::amount(ctx.body(), "total", 0, kMaxAmountPaise);
    if (!total)
        fail(400, QStringLiteral("total is required"));
    const qint64 now = nowMs();
    WriteTx tx;
    Db& db = tx.db();
    // Read inside the write transaction, because the balance moves by the difference from this
    // stored total.
    const StoredOrder stored = storedOrder(db, ctx.shop(), id, kind);
    // A new total alone does not say how the parts should change, and placeOrder requires the
    // parts to add up to the total.
    if (stored.payments)
        fail(409, QStringLiteral("The total of a bill paid in parts cannot be corrected; delete it and save it again"));
    db.exec(QStringLiteral("UPDATE orders SET total = ?, v = v + 1, updated_ms = ? WHERE id = ?"), {*total, now, id});
    // New effect minus old: a Credit order corrected from 50000 to 42000 moves the balance by
    // -8000, and a Settle from 20000 to 25000 by -5000. Stock is left alone, since the quantities
    // do not change.
    moveBalance(db, stored.party, balanceEffect(stored.mode, *total) - stored.balanceEffect(), now);
    tx.commit();
    return orderReply(200, ctx.shop(), id, ctx.baseUrl);
}

HttpResponse deleteOrder(Ctx& ctx, const QString& kind)
{
    const QString id = ctx.id(0, QStringLiteral("Order"));
    const qint64 now = nowMs();
    WriteTx tx;
    Db& db = tx.db();
    const StoredOrder stored = storedOrder(db, ctx.shop(), id, kind);
    // Kept as deleted (its invoice number stays taken); its stock and balance effects are undone.
    if (!softDelete(db, KeptTable::Orders, ctx.shop().id, id, now))
        fail(404, QStringLiteral("Order not found")); // deleted by another request meanwhile
    // Stock before balance, in the same order as a new order takes its locks.
    moveStock(db, id, kind == QLatin1String("sale") ? 1 : -1, now);
    // Reverses what was booked: a Credit order of 50000 gives -50000 and a Settle of 20000 gives
    // +20000. For a credit entry, moveStock above finds no lines and does nothing.
    moveBalance(db, stored.party, -stored.balanceEffect(), now);
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Order deleted"}});
}

} // namespace

PlacedOrder placeOrder(const Shop& shop, const OrderIn& order, qint64 atMs)
{
    // Made once before the loop, as both attempts compare the same content.
    const QString digest = orderDigest(order);
    for (int attempt = 0;; ++attempt) {
        try {
            WriteTx tx;
            Db& db = tx.db();
            enum Existing { Id, RequestHash, RequestKey }; // the columns of the SELECT just below
            // Deleted orders are not filtered out, so a deleted one still holds its invoice
            // number. The lookup is per shop and kind, so a sale and a purchase with the same
            // number do not meet here.
            const auto existing = db.row(QStringLiteral("SELECT id, request_hash, request_key FROM orders"
                                                        " WHERE shop_id = ? AND kind = ? AND invoice_num = ?"),
                                         {shop.id, order.kind, order.invoiceNum});
            if (existing) {
                // Nothing has been written; the transaction is ended before the answer, be it the
                // conflict or the earlier order.
                tx.commit();
                // The same number with other content is a conflict; with the same content it is a
                // retry and gets the stored id.
                if (existing->value(RequestHash).toString() != digest)
                    fail(409,
                         QStringLiteral("Invoice number %1 belongs to another %2 order")
                             .arg(order.invoiceNum, order.kind),
                         {{"requestKey", jtextOrNull(existing->value(RequestKey))}});
                return {existing->value(Id).toString(), false};
            }
            const std::optional<QString> partyGstin
                = order.party ? checkParty(db, shop, *order.party, order.kind) : std::nullopt;
            const QHash<QString, ProductAtSale> products = productsAtSale(db, shop, order.lines);
            const qint64 total = orderTotal(order.lines);
            if (order.payments) {
                qint64 paid = 0;
                for (const std::optional<qint64>& part : *order.payments)
                    paid += part.value_or(0); // at most four parts below the largest amount each
                // Parts of 30000 and 20000 need a total of exactly 50000; both sides are whole
                // paise, so no tolerance is needed.
                if (paid != total)
                    fail(400, QStringLiteral("The payments add up to %1 rupees and the bill to %2; they must be equal")
                                  .arg(QString::fromStdString(amountText(paid)), QString::fromStdString(amountText(total))));
            }
            const bool sale = order.kind == QLatin1String("sale");
            // A sale is supplied where the buyer is (the shop's state unless sent); a purchase,
            // from where the supplier is.
            std::optional<QString> placeOfSupply = order.placeOfSupply;
            // Filled in after the digest was made, so a retry matches even if the shop's state has
            // changed in between.
            if (sale && !placeOfSupply && !shop.stateCode.isEmpty())
                placeOfSupply = shop.stateCode;
            const std::optional<QString> otherState = sale ? placeOfSupply : gstinState(partyGstin.value_or(QString()));
            // Tells lineTax whether the supply crosses a state border. Shop state 27 with 29 on
            // the other side gives true; equal codes, or a code missing on either side, give
            // false.
            const bool interState = otherState && !shop.stateCode.isEmpty() && *otherState != shop.stateCode;
            const QString id = newId();
            // The literal 0 for entry marks a full order; addCreditEntry writes 1. The four part
            // columns come last and are NULL unless the payment is split.
            db.exec(QStringLiteral(
                        "INSERT INTO orders (id, shop_id, kind, entry, mode, party_id, invoice_num, request_hash,"
                        " request_key, total, reciver_name, business_name, business_address, gst, place_of_supply,"
                        " party_gstin, created_ms, updated_ms, cash_paise, upi_paise, bank_paise, credit_paise)"
                        " VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, shop.id, order.kind, order.mode, nullable(order.party), order.invoiceNum, digest,
                     nullable(order.requestKey), total, nullable(order.reciverName), nullable(order.businessName),
                     nullable(order.businessAddress), nullable(order.gst), nullable(placeOfSupply),
                     nullable(partyGstin), atMs, atMs, paymentPart(order.payments, PaymentMode::Cash),
                     paymentPart(order.payments, PaymentMode::Upi), paymentPart(order.payments, PaymentMode::Bank),
                     paymentPart(order.payments, PaymentMode::Credit)});
            int lineNo = 0;
            for (const OrderLineIn& line : order.lines) {
                // productsAtSale has covered each line or failed, so the lookup finds an entry and
                // does not yield an empty default.
                const ProductAtSale& product = products[line.product];
                const LineTax tax
                    = lineTax(line.quantity, paiseOf(line.price), product.rate,
                              {line.baseSellingPrice, line.saleCGST, line.saleSGST, line.saleIGST}, interState);
                // Product name, codes and tax rate are copied into the line, so later product
                // edits do not change what it recorded.
                db.exec(
                    QStringLiteral(
                        "INSERT INTO order_lines (order_id, line_no, product_id, price, quantity, sale_cgst, sale_sgst,"
                        " base_selling_price, sale_igst, gst_rate, taxable_paise, cgst_paise, sgst_paise, igst_paise,"
                        " cess_paise, hsn_code, uqc, product_name)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, lineNo++, line.product, paiseOf(line.price), line.quantity, nullable(line.saleCGST),
                     nullable(line.saleSGST), nullable(line.baseSellingPrice), nullable(line.saleIGST),
                     rateText(tax.rate), tax.taxablePaise, tax.cgstPaise, tax.sgstPaise, tax.igstPaise, tax.cessPaise,
                     product.hsnCode, product.uqc, product.name});
            }
            // Must follow the line inserts: moveStock sums the rows of order_lines, not
            // order.lines, and would find none before them.
            moveStock(db, id, order.kind == QLatin1String("sale") ? -1 : 1, atMs);
            moveBalance(db, order.party, orderBalanceEffect(order.mode, order.payments, total), atMs);
            tx.commit();
            return {id, true};
        } catch (const DbError& e) {
            // Two copies of one order racing: the loser finds the winner's row on its second pass.
            if (!e.uniqueViolation || attempt > 0)
                throw;
        }
    }
}

QString addCreditEntry(const Shop& shop, const QString& kind, const QString& partyId, const QString& mode,
                       qint64 amountPaise, qint64 atMs)
{
    WriteTx tx;
    Db& db = tx.db();
    // Gives 404 for an unknown party, where checkParty would say 400; checkParty then adds the
    // test that the party's type fits the kind.
    if (!db.row(QStringLiteral("SELECT id FROM parties WHERE id = ? AND shop_id = ? AND deleted = 0"),
                {partyId, shop.id}))
        fail(404, QStringLiteral("Party not found"));
    checkParty(db, shop, partyId, kind);
    const QString id = newId();
    // An entry is stored without an invoice number or lines, so it moves a balance and no stock,
    // and sending it twice stores two entries.
    db.exec(
        QStringLiteral("INSERT INTO orders (id, shop_id, kind, entry, mode, party_id, total, created_ms, updated_ms)"
                       " VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)"),
        {id, shop.id, kind, mode, partyId, amountPaise, atMs, atMs});
    moveBalance(db, partyId, balanceEffect(mode, amountPaise), atMs);
    tx.commit();
    return id;
}

void registerOrderRoutes(Router& router)
{
    router.add(
        "POST", "/salesOrder/new", true, [](Ctx& ctx) { return newOrder(ctx, QStringLiteral("sale")); },
        Lane::GroupWrite);
    router.add(
        "POST", "/purchaseOrder/new", true, [](Ctx& ctx) { return newOrder(ctx, QStringLiteral("purchase")); },
        Lane::GroupWrite);
    // The order kind comes with each route, so a path reaches orders of its own kind only.
    const QString sale = QStringLiteral("sale"), purchase = QStringLiteral("purchase");
    // The lambdas capture sale and purchase by value, since they run after these locals are gone.
    router.add(
        "GET", "/sales/credit-history/:id", true, [=](Ctx& ctx) { return history(ctx, sale); }, Lane::LongWork);
    router.add(
        "GET", "/purchase/credit-history/:id", true, [=](Ctx& ctx) { return history(ctx, purchase); }, Lane::LongWork);
    router.add("POST", "/sales/credit-history/:id", true, [=](Ctx& ctx) { return newEntry(ctx, sale); });
    router.add("POST", "/purchase/credit-history/:id", true, [=](Ctx& ctx) { return newEntry(ctx, purchase); });
    router.add("PUT", "/upd/salesOrder/:id", true, [=](Ctx& ctx) { return correctOrder(ctx, sale); });
    router.add("PUT", "/upd/purchaseOrder/:id", true, [=](Ctx& ctx) { return correctOrder(ctx, purchase); });
    router.add("DELETE", "/salesOrder/:id", true, [=](Ctx& ctx) { return deleteOrder(ctx, sale); });
    router.add("DELETE", "/purchaseOrder/:id", true, [=](Ctx& ctx) { return deleteOrder(ctx, purchase); });
}

} // namespace kestrova
