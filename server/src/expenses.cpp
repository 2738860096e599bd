// The shop's running expenses.
#include "api.h"
#include "bounds.h"
#include "columns.h"
#include "db.h"
#include "records.h"
#include "soft_delete.h"
#include "store.h"

namespace kestrova {

namespace {

// The order is that of kExpenseColumnNames, because expenseJson uses these values as positions in
// the selected row. Add a column at the same place in both.
enum class ExpenseColumn { Id, Header, Amount, Description, Mode, Version, CreatedMs, UpdatedMs };
constexpr std::array kExpenseColumnNames{"id",   "header", "amount",     "description",
                                         "mode", "v",      "created_ms", "updated_ms"};
// Catches a column added to one list only. It compares counts, so two swapped names would still
// compile and put values under the wrong keys.
static_assert(int(ExpenseColumn::UpdatedMs) + 1 == kExpenseColumnNames.size());

// Queries whose rows go to expenseJson select this list, and they must name the table e. It is
// built once, on the first call.
QString expenseColumns() // alias e
{
    static const QString list = selectList("e", kExpenseColumnNames);
    return list;
}

struct ExpenseIn {
    QString header;
    qint64 amount = 0;
    std::optional<QString> description, mode;
};

// Adding and updating share these checks, so both accept the same bodies. The amount is a whole
// number from 0 to kMaxAmount; description and mode may be absent.
ExpenseIn readExpense(const json& body)
{
    ExpenseIn expense;
    expense.header = in::requiredText(body, "header", 200);
    expense.amount = in::requiredInteger(body, "amount", 0, kMaxAmount);
    expense.description = in::text(body, "description", 2000);
    expense.mode = in::text(body, "modeOfPayment", 40);
    return expense;
}

// An id that is unknown, deleted or owned by another shop gives the same 404. fail does not
// return, so row is set when it is read.
json loadExpense(const Shop& shop, const QString& id)
{
    const auto row = Db::current().row(
        QStringLiteral("SELECT %1 FROM expenses e WHERE e.id = ? AND e.shop_id = ? AND e.deleted = 0")
            .arg(expenseColumns()),
        {id, shop.id});
    if (!row)
        fail(404, QStringLiteral("Expense not found"));
    return expenseJson(*row);
}

HttpResponse allExpenses(Ctx& ctx)
{
    // The filter cannot be left empty, as it is placed inside brackets after AND; 1 = 1 lets every
    // row through. seq settles the order of expenses created in the same millisecond.
    return reply(
        200,
        json{{"success", true},
             {"allExpense",
              expenses(ctx.shop(), QStringLiteral("1 = 1"), {}, QStringLiteral("e.created_ms DESC, e.seq DESC"))}});
}

HttpResponse oneExpense(Ctx& ctx)
{
    return reply(200,
                 json{{"success", true}, {"expense", loadExpense(ctx.shop(), ctx.id(0, QStringLiteral("Expense")))}});
}

HttpResponse addExpense(Ctx& ctx)
{
    const ExpenseIn expense = readExpense(ctx.body());
    const QString id
        = insertExpense(ctx.shop().id, expense.header, expense.amount, expense.description, expense.mode, nowMs());
    return reply(201, json{{"success", true}, {"expense", loadExpense(ctx.shop(), id)}});
}

// Replaces all four fields at once: a description or mode missing from the body overwrites the old
// value instead of keeping it. The body is read before the transaction begins, so a bad one never
// holds up other writers.
HttpResponse updateExpense(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Expense"));
    const ExpenseIn expense = readExpense(ctx.body());
    // Like a new expense, a changed one takes the server's time of this save as its createdAt.
    const qint64 savedMs = nowMs();
    WriteTx tx;
    // The version is raised inside the statement, so no earlier read of it is needed. A count
    // other than 1 means no live expense of this shop has the id, and the commit is not reached.
    if (tx.db().exec(QStringLiteral("UPDATE expenses SET header = ?, amount = ?, description = ?, mode = ?, v = v + 1,"
                                    " created_ms = ?, updated_ms = ? WHERE id = ? AND shop_id = ? AND deleted = 0"),
                     {expense.header, expense.amount, nullable(expense.description), nullable(expense.mode), savedMs,
                      savedMs, id, ctx.shop().id})
        != 1)
        fail(404, QStringLiteral("Expense not found"));
    tx.commit();
    return reply(200, json{{"success", true}, {"expense", loadExpense(ctx.shop(), id)}});
}

// The row is marked, not removed; the queries here skip it through deleted = 0.
HttpResponse deleteExpense(Ctx& ctx)
{
    const QString id = ctx.id(0, QStringLiteral("Expense"));
    WriteTx tx;
    if (!softDelete(tx.db(), KeptTable::Expenses, ctx.shop().id, id, nowMs()))
        fail(404, QStringLiteral("Expense not found"));
    tx.commit();
    return reply(200, json{{"success", true}, {"message", "Expense deleted"}});
}

} // namespace

json expenseJson(const Row& row)
{
    using C = ExpenseColumn;
    const RowColumns<C> column(row);
    json expense;
    expense["_id"] = jtext(column[C::Id].toString());
    expense["header"] = jtext(column[C::Header].toString());
    expense["amount"] = column[C::Amount].toLongLong();
    expense["description"] = jtextOrNull(column[C::Description]);
    expense["modeOfPayment"] = jtextOrNull(column[C::Mode]);
    expense["createdAt"] = jtext(isoTime(column[C::CreatedMs].toLongLong()));
    expense["updatedAt"] = jtext(isoTime(column[C::UpdatedMs].toLongLong()));
    expense["__v"] = column[C::Version].toLongLong();
    return expense;
}

// where and orderBy become part of the SQL text, so values from a request belong in params, with a
// ? for each in where.
json expenses(const Shop& shop, const QString& where, const QVariantList& params, const QString& orderBy)
{
    // The shop's id comes first because its ? does; params follow in the order of the placeholders
    // in where.
    QVariantList all{shop.id};
    all += params;
    json list = json::array();
    // The brackets around the caller's condition matter: without them, an OR in it would let in
    // deleted expenses and those of other shops.
    for (const Row& row : Db::current().rows(
             QStringLiteral("SELECT %1 FROM expenses e WHERE e.shop_id = ? AND e.deleted = 0 AND (%2) ORDER BY %3")
                 .arg(expenseColumns(), where, orderBy),
             all))
        list.push_back(expenseJson(row));
    return list;
}

// Opens its own write, which becomes a savepoint if the caller is already in one; then the row
// lasts only if the outer write commits. Both timestamps start as atMs, which may lie in the past.
QString insertExpense(const QString& shopId, const QString& header, qint64 amount,
                      const std::optional<QString>& description, const std::optional<QString>& mode, qint64 atMs)
{
    const QString id = newId();
    WriteTx tx;
    tx.db().exec(
        QStringLiteral("INSERT INTO expenses (id, shop_id, header, amount, description, mode, created_ms, updated_ms)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, shopId, header, amount, nullable(description), nullable(mode), atMs, atMs});
    tx.commit();
    return id;
}

void registerExpenseRoutes(Router& router)
{
    router.add("GET", "/expense/all", true, allExpenses, Lane::LongWork);
    router.add("GET", "/expense/:id", true, oneExpense);
    router.add("POST", "/add/expense", true, addExpense);
    router.add("PUT", "/update/expense/:id", true, updateExpense);
    router.add("DELETE", "/del/expense/:id", true, deleteExpense);
}

} // namespace kestrova
