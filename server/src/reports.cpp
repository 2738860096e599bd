// Reports: sales, purchases and expenses of a date range, and the stock.
#include "api.h"
#include "db.h"
#include "json_text.h"
#include "records.h"
#include "streamed_reply.h"

#include <limits>

namespace kestrova {

namespace {

qint64 bound(const Ctx& ctx, const QString& key, qint64 fallback)
{
    const QString text = ctx.req.queryValue(key).trimmed();
    if (text.isEmpty() || text == QLatin1String("null"))
        return fallback;
    const auto t = parseTime(text);
    if (!t)
        fail(400, QStringLiteral("%1 must be an ISO 8601 date-time").arg(key));
    return *t;
}

HttpResponse report(Ctx& ctx)
{
    const QString type = ctx.req.queryValue(QStringLiteral("type")).trimmed();
    const ReadTx snapshot;
    if (type == QLatin1String("report") || type == QLatin1String("stock")) {
        json list = json::array();
        for (const Row& row : Db::current().rows(
                 QStringLiteral("SELECT %1 FROM products p WHERE p.shop_id = ? AND p.deleted = 0 ORDER BY p.seq")
                     .arg(productColumns()),
                 {ctx.shop().id}))
            list.push_back(productJson(row, 0, ctx.baseUrl));
        return reply(200, json{{"success", true}, {"inventories", std::move(list)}});
    }
    // start_date comes in UTC, end_date as the shop's local time without a zone: both are read
    // as instants (a text without a zone is the server's local time), and both ends are included.
    const qint64 from = bound(ctx, QStringLiteral("start_date"), 0);
    const qint64 to = bound(ctx, QStringLiteral("end_date"), std::numeric_limits<qint64>::max() / 2);
    if (type == QLatin1String("sale") || type == QLatin1String("purchase")) {
        StreamedReply reply(ctx);
        JsonText& out = reply.text();
        out.raw(type == QLatin1String("sale") ? "{\"success\":true,\"sales\":" : "{\"success\":true,\"purchase\":");
        writeOrders(
            out, ctx.shop(),
            QStringLiteral("o.kind = ? AND o.entry = 0 AND o.deleted = 0 AND o.created_ms >= ? AND o.created_ms <= ?"),
            {type, from, to}, QStringLiteral("o.created_ms, o.seq"), ctx.baseUrl);
        out.close('}');
        return reply.finish();
    }
    if (type == QLatin1String("expense")) {
        const json list = expenses(ctx.shop(), QStringLiteral("e.created_ms >= ? AND e.created_ms <= ?"), {from, to},
                                   QStringLiteral("e.created_ms, e.seq"));
        return reply(200, json{{"success", true}, {"expense", list}});
    }
    fail(400, QStringLiteral("type must be sale, purchase, expense or report"));
}

} // namespace

void registerReportRoutes(Router& router)
{
    router.add("GET", "/report", true, report, Lane::LongWork);
}

} // namespace kestrova
