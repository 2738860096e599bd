// The shop's running expenses.
#include "api.h"
#include "db.h"
#include "records.h"
#include "store.h"

namespace kestrova {

namespace {

const char* const kExpenseColumns = "e.id, e.header, e.amount, e.description, e.mode, e.v, e.created_ms, e.updated_ms";

struct ExpenseIn {
    QString header;
    qint64 amount = 0;
    std::optional<QString> description, mode;
};

ExpenseIn readExpense(const json& body)
{
    ExpenseIn e;
    e.header = in::requiredText(body, "header", 200);
    e.amount = in::requiredInteger(body, "amount", 0, 1'000'000'000'000);
    e.description = in::text(body, "description", 2000);
    e.mode = in::text(body, "modeOfPayment", 40);
    return e;
}

json loadExpense(const Shop& shop, const QString& id)
{
    const auto r = Db::current().row(
        QStringLiteral("SELECT %1 FROM expenses e WHERE e.id = ? AND e.shop_id = ? AND e.deleted = 0").arg(QLatin1String(kExpenseColumns)),
        {id, shop.id});
    if (!r)
        fail(404, QStringLiteral("Expense not found"));
    return expenseJson(*r);
}

HttpResponse allExpenses(Ctx& ctx)
{
    return reply(200, json{{"success", true},
                           {"allExpense", expenses(ctx.me(), QStringLiteral("1 = 1"), {}, QStringLiteral("e.created_ms DESC, e.seq DESC"))}});
}

HttpResponse oneExpense(Ctx& ctx)
{
    return reply(200, json{{"success", true}, {"expense", loadExpense(ctx.me(), ctx.id(0, QStringLiteral("Expense")))}});
}

HttpResponse addExpense(Ctx& ctx)
{
    const ExpenseIn e = readExpense(ctx.body());
    const QString id = insertExpense(ctx.me().id, e.header, e.amount, e.description, e.mode, nowMs());
    return reply(201, json{{"success", true}, {"expense", loadExpense(ctx.me(), id)}});
}

HttpResponse updateExpense(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Expense"));
    const ExpenseIn e = readExpense(ctx.body());
    // Like a new expense, a changed one takes the server's time of this save as its createdAt.
    const qint64 savedMs = nowMs();
    WriteTx tx;
    if (tx.db().exec(QStringLiteral("UPDATE expenses SET header = ?, amount = ?, description = ?, mode = ?, v = v + 1,"
                                    " created_ms = ?, updated_ms = ? WHERE id = ? AND shop_id = ? AND deleted = 0"),
                     {e.header, e.amount, nullable(e.description), nullable(e.mode), savedMs, savedMs, id, ctx.me().id}) != 1)
        fail(404, QStringLiteral("Expense not found"));
    tx.commit();
    return reply(200, json{{"success", true}, {"expense", loadExpense(ctx.me(), id)}});
}

HttpResponse deleteExpense(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Expense"));
    WriteTx tx;
    if (tx.db().exec(QStringLiteral("UPDATE expenses SET deleted = 1, v = v + 1, updated_ms = ? WHERE id = ? AND shop_id = ? AND deleted = 0"),
                     {nowMs(), id, ctx.me().id}) != 1)
        fail(404, QStringLiteral("Expense not found"));
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Expense deleted"}});
}

} // namespace

json expenseJson(const Row& r)
{
    json e;
    e["_id"] = jtext(r[0].toString());
    e["header"] = jtext(r[1].toString());
    e["amount"] = r[2].toLongLong();
    e["description"] = jtextOrNull(r[3]);
    e["modeOfPayment"] = jtextOrNull(r[4]);
    e["createdAt"] = jtext(isoTime(r[6].toLongLong()));
    e["updatedAt"] = jtext(isoTime(r[7].toLongLong()));
    e["__v"] = r[5].toLongLong();
    return e;
}

json expenses(const Shop& shop, const QString& where, const QVariantList& params, const QString& orderBy)
{
    QVariantList all{shop.id};
    all += params;
    json list = json::array();
    for (const Row& r : Db::current().rows(QStringLiteral("SELECT %1 FROM expenses e WHERE e.shop_id = ? AND e.deleted = 0 AND (%2) ORDER BY %3")
                                               .arg(QLatin1String(kExpenseColumns), where, orderBy),
                                           all))
        list.push_back(expenseJson(r));
    return list;
}

QString insertExpense(const QString& shopId, const QString& header, qint64 amount, const std::optional<QString>& description,
                      const std::optional<QString>& mode, qint64 atMs)
{
    const QString id = newId();
    WriteTx tx;
    tx.db().exec(QStringLiteral("INSERT INTO expenses (id, shop_id, header, amount, description, mode, created_ms, updated_ms)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, shopId, header, amount, nullable(description), nullable(mode), atMs, atMs});
    tx.commit();
    return id;
}

void registerExpenseRoutes(Router& r)
{
    r.add("GET", "/expense/all", true, allExpenses);
    r.add("GET", "/expense/:id", true, oneExpense);
    r.add("POST", "/add/expense", true, addExpense);
    r.add("PUT", "/update/expense/:id", true, updateExpense);
    r.add("DELETE", "/del/expense/:id", true, deleteExpense);
}

} // namespace kestrova
