#pragma once
// The whole web service: the API under /api/v1, the uploaded pictures and the two web pages.
#include "http.h"

namespace kestrova {

HttpResponse handleRequest(const HttpRequest& req);
HttpResponse httpErrorBody(int status, const QString& message);
HttpLimits serviceLimits();

} // namespace kestrova
