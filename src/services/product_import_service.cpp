/*
 * Sends the valid rows of an import plan to the web service in batches, either for real or as a
 * dry run. validRows collects pointers into the plan, sendValidRows cuts them into requests, and
 * sendBatch turns each reply into positions within its batch. A callback then maps those positions
 * back to the plan's rows: importProducts adds up totals, checkImport writes the findings into the
 * plan it returns.
 */
#include "services/product_import_service.h"

#include "services/api_v1/api_v1_service.h"

#include <set>
#include <span>

namespace {

// Built outside the coroutines: GCC 12 cannot take a QStringLiteral into a coroutine's frame.
QString importPath()
{
    return QStringLiteral("/inventory/import");
}

// One request's answer, rows counted from 0 within the request.
struct BatchReply {
    int added = 0;
    int updated = 0;
    std::vector<std::pair<std::size_t, QString>> refusals; // row, the web service's reason
    std::set<std::size_t> updates;
};

// The rows of a reply's list ("skipped" entries' "row", "updates"' numbers), counted from 1 in the request.
std::optional<std::size_t> requestRow(const api::json& number, std::size_t rows)
{
    // Zero stands for anything that is not an integer and fails the range test below. In a request
    // of 3 rows, 3 gives index 2, while 0, 4 and "2" give nothing, so no caller indexes past its
    // batch.
    const qint64 row = number.is_number_integer() ? number.get<qint64>() : 0;
    return row >= 1 && row <= qint64(rows) ? std::optional(std::size_t(row - 1)) : std::nullopt;
}

QCoro::Task<BatchReply> sendBatch(std::vector<ImportRow> rows, bool dryRun)
{
    api::json products = api::json::array();
    for (const ImportRow& row : rows)
        products.push_back(row.product);
    api::json body{{"products", std::move(products)}};
    // The key is added only for a dry run; a real import leaves it out.
    if (dryRun)
        body["dryRun"] = true;
    const api::Reply reply = co_await ApiV1Service().postRequest(importPath(), std::move(body));
    // A count missing from the reply is taken as 0.
    BatchReply outcome{.added = int(models::optionalInt(reply.body, "added").value_or(0)),
                       .updated = int(models::optionalInt(reply.body, "updated").value_or(0))};
    // A missing list means no refusals. An entry whose row does not fit the request is dropped,
    // and one without a message gets "refused".
    if (const auto skipped = reply.body.find("skipped"); skipped != reply.body.end() && skipped->is_array())
        for (const api::json& refusal : *skipped)
            if (const auto row = requestRow(refusal.value("row", api::json()), rows.size()))
                outcome.refusals.emplace_back(
                    *row, models::optionalText(refusal, "message").value_or(QStringLiteral("refused")));
    if (const auto updates = reply.body.find("updates"); updates != reply.body.end() && updates->is_array())
        for (const api::json& number : *updates)
            if (const auto row = requestRow(number, rows.size()))
                outcome.updates.insert(*row);
    co_return outcome;
}

QString refusalWords(int fileRow, const QString& reason)
{
    return QStringLiteral("row %1: %2").arg(fileRow).arg(reason);
}

// The rows without a problem, in requests of importBatchSize; `each` hears every request's rows
// and its reply, `done` how many rows have gone.
template <class Each>
QCoro::Task<> sendValidRows(std::vector<ImportRow*> valid, bool dryRun, Each each, std::function<void(int)> done)
{
    // With 12000 valid rows the requests carry 5000, 5000 and 2000, and `done` hears 5000, 10000
    // and 12000. Without valid rows nothing is sent and neither callback runs.
    for (std::size_t from = 0; from < valid.size(); from += importBatchSize) {
        const std::size_t to = std::min(valid.size(), from + importBatchSize);
        std::vector<ImportRow> batch;
        // The batch holds copies, so the original rows stay in place for `each` to read or change.
        for (std::size_t index = from; index < to; ++index)
            batch.push_back(*valid[index]);
        // Requests go strictly one after another. A failure leaves the loop, so later batches are
        // not sent, but `each` has already handled the earlier ones.
        const BatchReply reply = co_await sendBatch(std::move(batch), dryRun);
        // Reply positions start again at 0 in each batch, so `each` gets the matching slice: index
        // 2 of the second request is valid[5002].
        each(std::span(valid).subspan(from, to - from), reply);
        if (done)
            done(int(to));
    }
}

std::vector<ImportRow*> validRows(ImportPlan& plan)
{
    // The pointers hold only while plan.rows is neither resized nor moved. Both callers keep the
    // plan in their coroutine frame until sending has ended.
    std::vector<ImportRow*> valid;
    for (ImportRow& row : plan.rows)
        if (!row.problem)
            valid.push_back(&row);
    return valid;
}

} // namespace

QCoro::Task<ImportReply> importProducts(ImportPlan plan, std::function<void(int sent)> sent)
{
    ImportReply total;
    for (const ImportRow& row : plan.rows)
        if (row.problem)
            total.refusals.push_back(*row.problem);
    // `total` is captured by reference, which works because it lives in this coroutine's frame
    // throughout the await.
    auto count = [&total](std::span<ImportRow*> rows, const BatchReply& reply) {
        total.added += reply.added;
        total.updated += reply.updated;
        // The index finds the row in the batch; the row's own number, counted in the file, goes
        // into the text.
        for (const auto& [row, reason] : reply.refusals)
            total.refusals.push_back(refusalWords(rows[row]->row, reason));
    };
    std::vector<ImportRow*> valid = validRows(plan); // named: GCC 12 and awaited calls
    co_await sendValidRows(std::move(valid), false, std::move(count), std::move(sent));
    co_return total;
}

QCoro::Task<ImportPlan> checkImport(ImportPlan plan, std::function<void(int checked)> checked)
{
    auto mark = [](std::span<ImportRow*> rows, const BatchReply& reply) {
        for (const std::size_t row : reply.updates)
            rows[row]->updates = true;
        // A problem set here makes validRows skip the row when the checked plan is later imported,
        // and importProducts then lists it among the refusals.
        for (const auto& [row, reason] : reply.refusals)
            rows[row]->problem = refusalWords(rows[row]->row, reason);
    };
    std::vector<ImportRow*> valid = validRows(plan); // named: GCC 12 and awaited calls
    co_await sendValidRows(std::move(valid), true, std::move(mark), std::move(checked));
    co_return plan;
}
