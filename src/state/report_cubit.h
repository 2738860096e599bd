#pragma once
#include "models/expense.h"
#include "models/input/report_input.h"
#include "models/order.h"
#include "models/product.h"
#include "models/table_arg.h"
#include "services/api_v1/reply.h"
#include "state/cubit.h"

#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

struct ReportInitial {};
struct ReportLoading {};
// A fetched report: exactly one list is present, in the web service's order.
struct ReportsView {
    std::optional<std::vector<Expense>> expenses;
    SharedOrders orders;
    std::optional<ProductList> products;
};

// The report could not be fetched or read; its one notice has been shown.
struct ReportError {
    QString message;
};

using ReportState = std::variant<ReportInitial, ReportLoading, ReportsView, ReportError>;

// Fetches the report a reports screen asks for. A failed request, a reply without the expected list or
// with an element its reader refuses shows one notice and publishes ReportError.
class ReportCubit : public Cubit<ReportState> {
public:
    ReportCubit() : Cubit(ReportInitial{}) {}

    // Loading, then the report of `input.type` (nothing for an input without a type).
    QCoro::Task<> getReport(ReportInput input);

private:
    QCoro::Task<> _loadReport(ReportType type, ReportInput input);
    // "sales", "purchase", "expense" or "inventories" of the reply, read into a ReportsView.
    void _emitSalesReport(const api::Reply& reply);
    void _emitPurchaseReport(const api::Reply& reply);
    void _emitExpenseReport(const api::Reply& reply);
    void _emitStockReport(const api::Reply& reply);
};
