// The GST returns of a month or quarter: GSTR-1 and GSTR-3B, each from one snapshot.
#include "api.h"
#include "db.h"
#include "gstr1.h"
#include "gstr3b.h"

namespace kestrova {

namespace {

ReturnPeriod periodOf(const Ctx& ctx)
{
    return returnPeriod(ctx.req.queryValue(QStringLiteral("period")).trimmed(),
                        ctx.req.queryValue(QStringLiteral("quarter")).trimmed());
}

HttpResponse gstr1Return(Ctx& ctx)
{
    const ReturnPeriod period = periodOf(ctx);
    const ReadTx snapshot;
    return reply(200, gstr1(ctx.shop(), period));
}

HttpResponse gstr3bReturn(Ctx& ctx)
{
    const ReturnPeriod period = periodOf(ctx);
    const ReadTx snapshot;
    return reply(200, gstr3b(ctx.shop(), period));
}

} // namespace

void registerGstRoutes(Router& router)
{
    router.add("GET", "/gst/gstr1", true, gstr1Return, Lane::LongWork);
    router.add("GET", "/gst/gstr3b", true, gstr3bReturn, Lane::LongWork);
}

} // namespace kestrova
