// The JSON body of a request and its typed fields, each refusal a 400 naming the field.
#include "api.h"

#include <cmath>

namespace kestrova {

namespace {
struct TooDeep {};
} // namespace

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

} // namespace kestrova
