#pragma once
#include "models/expense.h"
#include "models/order.h"
#include "models/product.h"

#include <QString>
#include <optional>
#include <vector>

// "/table_page": one fetched report. Exactly one of the lists is present; `reportType` is the text form
// of the report type chosen on the reports screen ("ReportType.sale" ...).
struct tableArg {
    std::optional<std::vector<Order>> orders; // sale and purchase reports
    std::optional<std::vector<Expense>> expenses; // expense report
    std::optional<ProductList> products; // stock report
    QString reportType;
};
