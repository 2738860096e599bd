#include "api.h"

#include "columns.h"
#include "db.h"
#include "logging.h"
#include "request_keys.h"
#include "secrets.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <cstdio>

namespace kestrova {

namespace {
ServerSettings g_settings;

struct TooDeep {};
} // namespace

const ServerSettings& settings() { return g_settings; }
void setSettings(const ServerSettings& s) { g_settings = s; }

HttpResponse reply(int status, const json& body)
{
    HttpResponse r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace));
    r.addHeader("Cache-Control", "no-store");
    return r;
}

HttpResponse errorReply(int status, const QString& message)
{
    return reply(status, json{{"message", message.toStdString()}});
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString isoTime(qint64 ms)
{
    // Civil date from days since 1970-01-01 (proleptic Gregorian), written by hand: this runs
    // for every record of every reply.
    qint64 days = ms >= 0 ? ms / 86'400'000 : (ms - 86'399'999) / 86'400'000;
    qint64 rest = ms - days * 86'400'000;
    days += 719'468;
    const qint64 era = (days >= 0 ? days : days - 146'096) / 146'097;
    const qint64 doe = days - era * 146'097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yoe + era * 400 + (month <= 2);
    const int milli = int(rest % 1000);
    rest /= 1000;
    char out[64];
    std::snprintf(out, sizeof out, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<long long>(year), month, day,
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60), milli);
    return QString::fromLatin1(out);
}

std::optional<qint64> parseTime(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?(Z|[+-]\d{2}:?\d{2})?)?$)"));
    if (text.size() > 40 || !shape.match(text).hasMatch())
        return std::nullopt;
    QString t = text;
    t.replace(u' ', u'T');
    // Qt reads at most milliseconds: cut longer fractions.
    static const QRegularExpression fraction(QStringLiteral(R"(\.(\d{3})\d+)"));
    t.replace(fraction, QStringLiteral(".\\1"));
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    return dt.toMSecsSinceEpoch();
}

QString newId() { return randomHex(12); }

bool isId(const QString& text)
{
    if (text.size() != 24)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QVariant nullable(const std::optional<QString>& s) { return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>()); }
QVariant nullable(const std::optional<double>& d) { return d ? QVariant(*d) : QVariant(QMetaType::fromType<double>()); }
QVariant nullable(const std::optional<qint64>& n) { return n ? QVariant(qlonglong(*n)) : QVariant(QMetaType::fromType<qlonglong>()); }

QString containsPattern(const QString& text)
{
    QString literal = text;
    literal.replace(u'\\', QLatin1String("\\\\")).replace(u'%', QLatin1String("\\%")).replace(u'_', QLatin1String("\\_"));
    return u'%' + literal + u'%';
}

json jtext(const QString& text) { return json(text.toStdString()); }

json jtextOrNull(const QVariant& value)
{
    if (value.isNull())
        return nullptr;
    return json(value.toString().toStdString());
}

QString qstr(const std::string& text) { return QString::fromStdString(text); }

namespace {
enum class ShopColumn { Id, Email, BusinessName, BusinessType, Phone, Address, Gstin, TaxFile, PinHash, Version, CreatedMs, UpdatedMs };
constexpr std::array kShopColumnNames{"id",      "email",    "business_name", "business_type", "phone",      "address",
                                      "gstin",   "tax_file", "pin_hash",      "v",             "created_ms", "updated_ms"};
static_assert(int(ShopColumn::UpdatedMs) + 1 == kShopColumnNames.size());
} // namespace

QString shopColumns()
{
    static const QString list = selectList("h", kShopColumnNames);
    return list;
}

Shop shopFromRow(const Row& row)
{
    using C = ShopColumn;
    const RowColumns<C> column(row);
    Shop shop;
    shop.id = column[C::Id].toString();
    shop.email = column[C::Email].toString();
    shop.businessName = column[C::BusinessName].toString();
    shop.businessType = column[C::BusinessType].toString();
    shop.phone = column[C::Phone].toString();
    shop.address = column[C::Address].toString();
    shop.gstin = column[C::Gstin].toString();
    shop.taxFile = column[C::TaxFile].toString();
    shop.pinHash = column[C::PinHash].toString();
    shop.v = column[C::Version].toLongLong();
    shop.createdMs = column[C::CreatedMs].toLongLong();
    shop.updatedMs = column[C::UpdatedMs].toLongLong();
    return shop;
}

json Ctx::body() const
{
    const QByteArray type = req.header("content-type").toLower();
    if (!type.isEmpty() && !type.startsWith("application/json"))
        fail(415, QStringLiteral("Send the body as application/json"));
    if (req.body.trimmed().isEmpty())
        fail(400, QStringLiteral("The request needs a JSON body"));
    json parsed;
    try {
        // Deeply nested input is refused while parsing, so nothing later recurses on it.
        parsed = json::parse(req.body.constData(), req.body.constData() + req.body.size(),
                             [](int depth, json::parse_event_t, json&) {
                                 if (depth > 32)
                                     throw TooDeep{};
                                 return true;
                             });
    } catch (const TooDeep&) {
        fail(400, QStringLiteral("The JSON body is nested too deeply"));
    } catch (const json::exception&) {
        fail(400, QStringLiteral("The body is not valid JSON"));
    }
    if (!parsed.is_object())
        fail(400, QStringLiteral("The JSON body must be an object"));
    return parsed;
}

QString Ctx::id(int i, const QString& what) const
{
    const QString value = args.value(i);
    if (!isId(value))
        fail(404, what + QStringLiteral(" not found"));
    return value;
}

namespace in {

namespace {
QString label(const char* key) { return QString::fromLatin1(key); }
const json* find(const json& o, const char* key)
{
    auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return nullptr;
    return &*it;
}
} // namespace

std::optional<QString> text(const json& o, const char* key, int maxLength)
{
    const json* v = find(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(400, QStringLiteral("%1 must be a text").arg(label(key)));
    const QString s = qstr(v->get<std::string>());
    if (s.size() > maxLength)
        fail(400, QStringLiteral("%1 is longer than %2 characters").arg(label(key)).arg(maxLength));
    for (QChar c : s)
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t')
            fail(400, QStringLiteral("%1 holds a control character").arg(label(key)));
    return s;
}

QString requiredText(const json& o, const char* key, int maxLength)
{
    const auto s = text(o, key, maxLength);
    if (!s || s->trimmed().isEmpty())
        fail(400, QStringLiteral("%1 is required").arg(label(key)));
    return s->trimmed();
}

std::optional<qint64> integer(const json& o, const char* key, qint64 min, qint64 max)
{
    const json* v = find(o, key);
    if (!v)
        return std::nullopt;
    qint64 n = 0;
    if (v->is_number_integer()) {
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(max))
            fail(400, QStringLiteral("%1 must be at most %2").arg(label(key)).arg(max));
        n = v->get<std::int64_t>();
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15)
            fail(400, QStringLiteral("%1 must be a whole number").arg(label(key)));
        n = qint64(d);
    } else if (v->is_string()) {
        const QString s = qstr(v->get<std::string>()).trimmed();
        bool ok = false;
        n = s.toLongLong(&ok);
        if (!ok || s.size() > 18)
            fail(400, QStringLiteral("%1 must be a whole number").arg(label(key)));
    } else {
        fail(400, QStringLiteral("%1 must be a whole number").arg(label(key)));
    }
    if (n < min || n > max)
        fail(400, QStringLiteral("%1 must be between %2 and %3").arg(label(key)).arg(min).arg(max));
    return n;
}

qint64 requiredInteger(const json& o, const char* key, qint64 min, qint64 max)
{
    const auto n = integer(o, key, min, max);
    if (!n)
        fail(400, QStringLiteral("%1 is required").arg(label(key)));
    return *n;
}

std::optional<double> number(const json& o, const char* key, double min, double max)
{
    const json* v = find(o, key);
    if (!v)
        return std::nullopt;
    double d = 0;
    if (v->is_number()) {
        d = v->get<double>();
    } else if (v->is_string()) {
        const QString s = qstr(v->get<std::string>()).trimmed();
        if (s.isEmpty())
            return std::nullopt;
        bool ok = false;
        d = s.toDouble(&ok);
        if (!ok || s.size() > 32)
            fail(400, QStringLiteral("%1 must be a number").arg(label(key)));
    } else {
        fail(400, QStringLiteral("%1 must be a number").arg(label(key)));
    }
    if (!std::isfinite(d) || d < min || d > max)
        fail(400, QStringLiteral("%1 must be between %2 and %3").arg(label(key)).arg(min).arg(max));
    return d;
}

std::optional<QString> numericText(const json& o, const char* key, int maxLength)
{
    const json* v = find(o, key);
    if (!v)
        return std::nullopt;
    QString s;
    if (v->is_string())
        s = qstr(v->get<std::string>()).trimmed();
    else if (v->is_number())
        s = qstr(v->dump());
    else
        fail(400, QStringLiteral("%1 must be a number or a numeric text").arg(label(key)));
    if (s.isEmpty() || s == QLatin1String("null"))
        return std::nullopt;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d) || s.size() > maxLength)
        fail(400, QStringLiteral("%1 must be a number or a numeric text").arg(label(key)));
    return s;
}

} // namespace in

void Router::add(const QByteArray& method, const QString& path, bool signedIn, RouteHandler handler)
{
    m_routes.push_back({method, path.split(u'/', Qt::SkipEmptyParts), signedIn, std::move(handler)});
}

namespace {

QString baseUrlOf(const HttpRequest& req)
{
    static const QRegularExpression hostShape(QStringLiteral(R"(^[A-Za-z0-9.\-]{1,253}(:\d{1,5})?$|^\[[0-9A-Fa-f:.]{2,45}\](:\d{1,5})?$)"));
    QString host = QString::fromLatin1(req.header("host"));
    if (!hostShape.match(host).hasMatch())
        host = QStringLiteral("127.0.0.1");
    const QByteArray proto = req.header("x-forwarded-proto").toLower();
    return (proto == "https" ? QStringLiteral("https://") : QStringLiteral("http://")) + host;
}

// The reply of `work`, with its refusals and failures turned into error replies.
HttpResponse answer(const HttpRequest& req, const std::function<HttpResponse()>& work)
{
    try {
        return work();
    } catch (const ApiError& e) {
        return errorReply(e.status, e.message);
    } catch (const DbError& e) {
        qCWarning(lcDb, "database error on %s %s: %s", req.method.constData(), req.rawPath.constData(), e.what());
        return errorReply(503, QStringLiteral("The database is not available; nothing was saved"));
    } catch (const std::exception& e) {
        qCCritical(lcHttp, "error on %s %s: %s", req.method.constData(), req.rawPath.constData(), e.what());
        return errorReply(500, QStringLiteral("Internal server error"));
    }
}

} // namespace

HttpResponse Router::dispatch(const HttpRequest& req) const
{
    // req.segments starts with "api", "v1".
    QStringList parts;
    for (int i = 2; i < req.segments.size(); ++i)
        if (!req.segments[i].isEmpty())
            parts << req.segments[i];

    const Route* match = nullptr;
    QStringList args;
    bool pathKnown = false;
    for (const Route& r : m_routes) {
        if (r.parts.size() != parts.size())
            continue;
        QStringList a;
        bool ok = true;
        for (int i = 0; i < parts.size() && ok; ++i) {
            if (r.parts[i].startsWith(u':'))
                a << parts[i];
            else
                ok = r.parts[i] == parts[i];
        }
        if (!ok)
            continue;
        pathKnown = true;
        if (r.method == req.method) {
            match = &r;
            args = a;
            break;
        }
    }
    if (!match)
        return pathKnown ? errorReply(405, QStringLiteral("Method not allowed")) : errorReply(404, QStringLiteral("Not found"));

    Ctx ctx{req, args, std::nullopt, baseUrlOf(req)};
    return answer(req, [&] {
        if (!match->signedIn)
            return match->handler(ctx);
        ctx.signedInShop = shopForToken(req.cookie("token"));
        if (!ctx.signedInShop)
            return errorReply(401, QStringLiteral("Please sign in"));
        const bool write = req.method == "POST" || req.method == "PUT" || req.method == "DELETE";
        const std::optional<QString> key = write ? requestKey(req) : std::nullopt;
        if (!key)
            return match->handler(ctx);
        return runOncePerKey(ctx.shop(), *key, req.method, u'/' + parts.join(u'/'),
                             [&] { return answer(req, [&] { return match->handler(ctx); }); });
    });
}

} // namespace kestrova
