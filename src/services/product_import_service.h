#pragma once
#include "models/product_import.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

// What the web service did with the rows of one import request.
struct ImportReply {
    int added = 0;
    int updated = 0;
    std::vector<QString> refusals; // "row 17: ..." in the file's numbering
};

// The most products one import request carries.
constexpr std::size_t importBatchSize = 5000;

// POST "/inventory/import" {"products": [...]} with a key of its own: the web service adds each product, or
// updates the one of the same barcode (else name), in one transaction. Throws the request's failure.
QCoro::Task<ImportReply> sendImportBatch(std::vector<ImportRow> rows);

// Every valid row of `plan`, importBatchSize a request, one request after another; `sent` hears how many
// rows have gone after each. The file's own refusals come first in the reply. Throws the first failure.
QCoro::Task<ImportReply> importProducts(ImportPlan plan, std::function<void(int sent)> sent);
