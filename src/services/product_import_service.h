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

// Every valid row of `plan`, importBatchSize a request (POST "/inventory/import" {"products": [...]}, a key
// each), one request after another: the web service adds each product, or updates the one of the same
// barcode (else name), in one transaction a request. `sent` hears how many rows have gone after each. The
// file's own refusals come first in the reply. Throws the first failure.
QCoro::Task<ImportReply> importProducts(ImportPlan plan, std::function<void(int sent)> sent);

// What importProducts would do, asked of the web service without storing anything ("dryRun"): the rows it
// would refuse get its reason as their problem, those that would update a product already there are
// marked so. `checked` hears how many rows have been checked after each request. Throws the first failure.
QCoro::Task<ImportPlan> checkImport(ImportPlan plan, std::function<void(int checked)> checked);
