#pragma once
#include "models/json_reader.h"
#include "models/kot_model.h"
#include "stores/billing.h"

#include <vector>

// A till's open tables: the parked bills of both kinds and the kitchen ticket entries.
struct OpenTables {
    BillMap sales;
    BillMap purchases;
    std::vector<KotRef> kitchen;
};

// The record kept on disk. Lines of one product across bills share one product object again
// when read back, as they did when picked.
models::json openTablesToJson(const BillMap& sales, const BillMap& purchases, const std::vector<KotRef>& kitchen);
// Throws models::ReadError when the record is broken anywhere.
OpenTables openTablesFromJson(const models::json& record);
