/*
 * Fetches the GSTR-1 return, with the query parameters built by the period itself.
 */
#include "services/gst_return_service.h"

#include "services/api_v1/api_v1_service.h"

QCoro::Task<api::Reply> GstReturnService::getGstr1(GstPeriod period)
{
    ApiV1Service::QueryParameters query = period.query();
    co_return co_await ApiV1Service().getRequest(QStringLiteral("/gst/gstr1"), std::move(query));
}
