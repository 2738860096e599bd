#pragma once
#include "models/input/report_input.h"
#include "services/api_v1/reply.h"

#include <qcoro/qcorotask.h>

// The reports of the web service. Each operation fails with api::RequestFailure after the error
// hook has shown its notice.
class ReportService {
public:
    // GET "/report" with "start_date", "end_date" and "type" of input.toMap(); a null value is not sent.
    QCoro::Task<api::Reply> getAllReport(ReportInput input);
    // GET "/report?type=report": every product with its stock.
    QCoro::Task<api::Reply> getStockReport();
};
