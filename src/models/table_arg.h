#pragma once
#include "models/expense.h"
#include "models/order.h"
#include "models/product.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The orders of a report, read once from the reply and shared, never copied, by the state holder that
// fetched them and the table that shows them.
using SharedOrders = std::shared_ptr<const std::vector<Order>>;

// "/table_page": one fetched report. Exactly one of the lists is present; `reportType` is the text form
// of the report type chosen on the reports screen ("ReportType.sale" ...).
struct tableArg {
    SharedOrders orders; // sale and purchase reports
    std::optional<std::vector<Expense>> expenses; // expense report
    std::optional<ProductList> products; // stock report
    QString reportType;
};
