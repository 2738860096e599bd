#pragma once
#include "models/input/gst_period.h"
#include "services/api_v1/reply.h"

#include <qcoro/qcorotask.h>

// The GST returns of the web service. A failure throws api::RequestFailure after the error hook has
// shown its notice.
class GstReturnService {
public:
    // GET "/gst/gstr1" with "period" and "quarter" of `period`.
    QCoro::Task<api::Reply> getGstr1(GstPeriod period);
};
