// Closing the day: the cash the drawer should hold since the last closing, counted against the
// notes and coins in it, and each closing kept as it was made, numbered 1, 2, 3… per shop.
#include "api.h"
#include "bounds.h"
#include "db.h"
#include "money.h"

namespace kestrova {

namespace {

// The notes and coins a drawer is counted in, in rupees.
constexpr std::array kDenominations{500, 200, 100, 50, 20, 10, 5, 2, 1};
constexpr qint64 kMaxPieces = 1'000'000; // of one denomination

// The cash that came in and went out over the orders and expenses of one closing (NULL: the day
// still open), in paise. Cash of a split payment is its cash part.
struct CashFigures {
    qint64 sales = 0, received = 0, refunds = 0, purchases = 0, paid = 0, expenses = 0, bills = 0;
};

CashFigures cashFigures(Db& db, const QString& shopId, const QVariant& closing)
{
    const QString which = closing.isNull() ? QStringLiteral("closing_no IS NULL") : QStringLiteral("closing_no = ?");
    QVariantList params{shopId};
    if (!closing.isNull())
        params << closing;
    const QString cashOf = QStringLiteral("COALESCE(cash_paise, CASE WHEN mode = 'Cash' THEN total ELSE 0 END)");
    enum Column { Sales, Received, Purchases, Paid, Bills }; // the columns of the SELECT just below
    const auto orders = db.row(
        QStringLiteral("SELECT"
                       " COALESCE(SUM(CASE WHEN kind = 'sale' AND entry = 0 THEN %1 ELSE 0 END), 0),"
                       " COALESCE(SUM(CASE WHEN kind = 'sale' AND entry = 1 AND mode = 'Settle' THEN total ELSE 0 END), 0),"
                       " COALESCE(SUM(CASE WHEN kind = 'purchase' AND entry = 0 THEN %1 ELSE 0 END), 0),"
                       " COALESCE(SUM(CASE WHEN kind = 'purchase' AND entry = 1 AND mode = 'Settle' THEN total ELSE 0 END), 0),"
                       " COALESCE(SUM(CASE WHEN kind = 'sale' AND entry = 0 THEN 1 ELSE 0 END), 0)"
                       " FROM orders WHERE shop_id = ? AND deleted = 0 AND %2")
            .arg(cashOf, which),
        params);
    // Expenses are kept in whole rupees.
    const auto expenses = db.row(QStringLiteral("SELECT COALESCE(SUM(amount), 0) * 100 FROM expenses"
                                                " WHERE shop_id = ? AND deleted = 0 AND mode = 'Cash' AND %1")
                                     .arg(which),
                                 params);
    return {.sales = orders->value(Sales).toLongLong(),
            .received = orders->value(Received).toLongLong(),
            .purchases = orders->value(Purchases).toLongLong(),
            .paid = orders->value(Paid).toLongLong(),
            .expenses = expenses->value(0).toLongLong(),
            .bills = orders->value(Bills).toLongLong()};
}

struct LastClosing {
    qint64 number = 0;
    std::optional<qint64> closedMs;
};

LastClosing lastClosing(Db& db, const QString& shopId)
{
    const auto last = db.row(QStringLiteral("SELECT number, closed_ms FROM day_closings WHERE shop_id = ?"
                                            " ORDER BY number DESC LIMIT 1"),
                             {shopId});
    return last ? LastClosing{last->value(0).toLongLong(), last->value(1).toLongLong()} : LastClosing{};
}

qint64 openingFloat(Db& db, const QString& shopId)
{
    return db.row(QStringLiteral("SELECT COALESCE(day_float, 0) FROM shops WHERE id = ?"), {shopId})
        ->value(0)
        .toLongLong();
}

// What the drawer should hold: the float and the cash in, less the cash out.
qint64 expectedCash(qint64 openingFloatPaise, const CashFigures& cash)
{
    return openingFloatPaise + cash.sales + cash.received - cash.refunds - cash.purchases - cash.paid - cash.expenses;
}

// The figures of a day as replies carry them, the expected cash last.
json dayJson(qint64 number, const std::optional<qint64>& sinceMs, qint64 openingFloatPaise, const CashFigures& cash)
{
    const qint64 expected = expectedCash(openingFloatPaise, cash);
    return json{{"number", number},
                {"since", sinceMs ? json(isoTime(*sinceMs).toStdString()) : json(nullptr)},
                {"bills", cash.bills},
                {"openingFloat", amountJson(openingFloatPaise)},
                {"cashSales", amountJson(cash.sales)},
                {"cashReceived", amountJson(cash.received)},
                {"cashRefunds", amountJson(cash.refunds)},
                {"cashPurchases", amountJson(cash.purchases)},
                {"cashPaid", amountJson(cash.paid)},
                {"cashExpenses", amountJson(cash.expenses)},
                {"expectedCash", amountJson(expected)}};
}

// {"500": pieces, ...}: every denomination a count of pieces, none other; the total in paise.
std::pair<json, qint64> readCount(const json& body)
{
    const auto counted = body.find("counted");
    if (counted == body.end() || !counted->is_object())
        fail(400, QStringLiteral("counted must be the pieces of each note and coin, as {\"500\": 2, ...}"));
    json pieces = json::object();
    qint64 total = 0;
    for (const int denomination : kDenominations) {
        const std::string key = std::to_string(denomination);
        const qint64 count = in::integer(*counted, key.c_str(), 0, kMaxPieces).value_or(0);
        pieces[key] = count;
        total += count * denomination * kPaisePerRupee;
    }
    for (const auto& [key, value] : counted->items())
        if (!pieces.contains(key))
            fail(400, QStringLiteral("counted has no note or coin of %1 rupees").arg(QString::fromStdString(key)));
    return {pieces, total};
}

HttpResponse currentDay(Ctx& ctx)
{
    const ReadTx snapshot;
    Db& db = Db::current();
    const LastClosing last = lastClosing(db, ctx.shop().id);
    json day = dayJson(last.number + 1, last.closedMs, openingFloat(db, ctx.shop().id),
                       cashFigures(db, ctx.shop().id, QVariant()));
    return reply(200, json{{"success", true}, {"day", std::move(day)}});
}

HttpResponse setFloat(Ctx& ctx)
{
    const auto amount = in::amount(ctx.body(), "amount", 0, kMaxAmountPaise);
    if (!amount)
        fail(400, QStringLiteral("amount is required"));
    WriteTx tx;
    tx.db().exec(QStringLiteral("UPDATE shops SET day_float = ? WHERE id = ?"), {*amount, ctx.shop().id});
    tx.commit();
    return reply(200, json{{"success", true}, {"openingFloat", amountJson(*amount)}});
}

HttpResponse closeDay(Ctx& ctx)
{
    const json body = ctx.body();
    const auto [pieces, countedPaise] = readCount(body);
    const std::optional<qint64> nextFloat = in::amount(body, "nextFloat", 0, kMaxAmountPaise);
    const QString shopId = ctx.shop().id;
    for (int attempt = 0;; ++attempt) {
        try {
            WriteTx tx;
            Db& db = tx.db();
            const LastClosing last = lastClosing(db, shopId);
            const qint64 number = last.number + 1;
            // The rows of the open day become this closing's; a sale committing meanwhile stays
            // in the open day, counted by the next closing.
            db.exec(QStringLiteral("UPDATE orders SET closing_no = ? WHERE shop_id = ? AND closing_no IS NULL"),
                    {number, shopId});
            db.exec(QStringLiteral("UPDATE expenses SET closing_no = ? WHERE shop_id = ? AND closing_no IS NULL"),
                    {number, shopId});
            const qint64 drawerFloat = openingFloat(db, shopId);
            const CashFigures cash = cashFigures(db, shopId, number);
            json closing = dayJson(number, last.closedMs, drawerFloat, cash);
            const qint64 closedMs = nowMs();
            closing["closedAt"] = isoTime(closedMs).toStdString();
            closing["counted"] = pieces;
            closing["countedCash"] = amountJson(countedPaise);
            closing["difference"] = amountJson(countedPaise - expectedCash(drawerFloat, cash));
            closing["nextFloat"] = amountJson(nextFloat.value_or(0));
            db.exec(QStringLiteral("INSERT INTO day_closings (shop_id, number, closed_ms, closing) VALUES (?, ?, ?, ?)"),
                    {shopId, number, closedMs, QString::fromStdString(closing.dump())});
            db.exec(QStringLiteral("UPDATE shops SET day_float = ? WHERE id = ?"), {nullable(nextFloat), shopId});
            tx.commit();
            return reply(201, json{{"success", true}, {"closing", std::move(closing)}});
        } catch (const DbError& e) {
            // Two tills closing at once: the second finds the first's closing on its next pass.
            if (!e.uniqueViolation || attempt > 2)
                throw;
        }
    }
}

HttpResponse closings(Ctx& ctx)
{
    json list = json::array();
    for (const Row& row : Db::current().rows(
             QStringLiteral("SELECT closing FROM day_closings WHERE shop_id = ? ORDER BY number DESC LIMIT 366"),
             {ctx.shop().id}))
        list.push_back(json::parse(row[0].toString().toStdString()));
    return reply(200, json{{"success", true}, {"closings", std::move(list)}});
}

} // namespace

void registerDayEndRoutes(Router& router)
{
    router.add("GET", "/dayend/current", true, currentDay);
    router.add("PUT", "/dayend/float", true, setFloat);
    router.add("POST", "/dayend", true, closeDay);
    router.add("GET", "/dayend", true, closings);
}

} // namespace kestrova
