#include "services/product_import_service.h"

#include "services/api_v1/api_v1_service.h"

namespace {

// Built outside the coroutines: GCC 12 cannot take a QStringLiteral into a coroutine's frame.
QString importPath()
{
    return QStringLiteral("/inventory/import");
}

QString refusalWords(int fileRow, const api::json& refusal)
{
    return QStringLiteral("row %1: %2")
        .arg(fileRow)
        .arg(models::optionalText(refusal, "message").value_or(QStringLiteral("refused")));
}

} // namespace

QCoro::Task<ImportReply> sendImportBatch(std::vector<ImportRow> rows)
{
    api::json products = api::json::array();
    for (const ImportRow& row : rows)
        products.push_back(row.product);
    api::json body{{"products", std::move(products)}};
    const api::Reply reply = co_await ApiV1Service().postRequest(importPath(), std::move(body));
    ImportReply outcome{.added = int(models::optionalInt(reply.body, "added").value_or(0)),
                        .updated = int(models::optionalInt(reply.body, "updated").value_or(0))};
    if (const auto skipped = reply.body.find("skipped"); skipped != reply.body.end() && skipped->is_array())
        for (const api::json& refusal : *skipped) {
            const qint64 index = models::optionalInt(refusal, "row").value_or(0);
            const int fileRow = index >= 1 && index <= qint64(rows.size()) ? rows[std::size_t(index - 1)].row : 0;
            outcome.refusals.push_back(refusalWords(fileRow, refusal));
        }
    co_return outcome;
}

QCoro::Task<ImportReply> importProducts(ImportPlan plan, std::function<void(int sent)> sent)
{
    ImportReply total;
    std::vector<ImportRow> valid;
    for (ImportRow& row : plan.rows) {
        if (row.problem)
            total.refusals.push_back(*row.problem);
        else
            valid.push_back(std::move(row));
    }
    for (std::size_t from = 0; from < valid.size(); from += importBatchSize) {
        const std::size_t to = std::min(valid.size(), from + importBatchSize);
        std::vector<ImportRow> batch(valid.begin() + qsizetype(from), valid.begin() + qsizetype(to));
        const ImportReply reply = co_await sendImportBatch(std::move(batch));
        total.added += reply.added;
        total.updated += reply.updated;
        total.refusals.insert(total.refusals.end(), reply.refusals.begin(), reply.refusals.end());
        if (sent)
            sent(int(to));
    }
    co_return total;
}
