// The JSON body of a request and its typed fields, each refusal a 400 naming the field.
#include "api.h"
#include "money.h"

#include <cmath>
#include <limits>
#include <vector>

namespace kestrova {

namespace {
// Both types are thrown out of the parser callback to stop parsing at once. They are not
// json::exceptions, so parseJson can give each its own message.
struct TooDeep {};
struct TooManyKeys {};

// Bounds that no record of ours comes near: nesting, and keys per object (an object's keys keep
// their order, so each new key is compared with those before it; many keys would cost squared time).
constexpr int kMaxDepth = 32;
constexpr int kMaxKeysPerObject = 100;
} // namespace

// Returns the whole parsed value or ends in a 400. The value may be of any JSON type, so Ctx::body
// checks for an object itself.
json parseJson(const QByteArray& text)
{
    json parsed;
    // One counter per open object: for {"a":{"b":1},"c":2} the stack goes [1], [1,1], back to [1],
    // then [2], so an inner object's keys do not count against the outer one.
    std::vector<int> keysSoFar; // of each object being read, innermost last
    try {
        // Deep nesting and crowded objects are refused while parsing, before they cost anything.
        parsed = json::parse(text.constData(), text.constData() + text.size(),
                             [&keysSoFar](int depth, json::parse_event_t event, json&) {
                                 if (depth > kMaxDepth)
                                     throw TooDeep{};
                                 // Key events come only between an object's start and its end, so
                                 // back() has a counter to raise. The hundredth key passes and the
                                 // next one throws; a repeated key counts again.
                                 if (event == json::parse_event_t::object_start)
                                     keysSoFar.push_back(0);
                                 else if (event == json::parse_event_t::object_end)
                                     keysSoFar.pop_back();
                                 else if (event == json::parse_event_t::key && ++keysSoFar.back() > kMaxKeysPerObject)
                                     throw TooManyKeys{};
                                 return true;
                             });
    } catch (const TooDeep&) {
        fail(400, QStringLiteral("The JSON body is nested too deeply"));
    } catch (const TooManyKeys&) {
        fail(400, QStringLiteral("A JSON object of the body has more than %1 keys").arg(kMaxKeysPerObject));
    } catch (const json::exception&) {
        fail(400, QStringLiteral("The body is not valid JSON"));
    }
    return parsed;
}

json Ctx::body() const
{
    // An absent type is accepted, and the prefix match lets "application/json; charset=utf-8"
    // through.
    const QByteArray type = req.header("content-type").toLower();
    if (!type.isEmpty() && !type.startsWith("application/json"))
        fail(415, QStringLiteral("Send the body as application/json"));
    // Tested before parsing, so that an empty body is reported as missing and not as invalid JSON.
    if (req.body.trimmed().isEmpty())
        fail(400, QStringLiteral("The request needs a JSON body"));
    const json parsed = parseJson(req.body);
    if (!parsed.is_object())
        fail(400, QStringLiteral("The JSON body must be an object"));
    return parsed;
}

// A malformed id is refused with 404 and not 400, since it can name no record; `what` begins the
// message.
QString Ctx::id(int i, const QString& what) const
{
    const QString value = args.value(i);
    if (!isId(value))
        fail(404, what + QStringLiteral(" not found"));
    return value;
}

namespace in {

namespace {
QString label(const char* key)
{
    return QString::fromLatin1(key);
}
// Treats a missing key and an explicit null alike, as nullptr. The pointer leads into `object` and
// is valid only as long as that is.
const json* find(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}
} // namespace

// Returns the text untrimmed. The length counts UTF-16 units, so an emoji outside the basic plane
// uses up two of maxLength.
std::optional<QString> text(const json& object, const char* key, int maxLength)
{
    const json* value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(400, QStringLiteral("%1 must be a text").arg(label(key)));
    const QString entered = qstr(value->get<std::string>());
    if (entered.size() > maxLength)
        fail(400, QStringLiteral("%1 is longer than %2 characters").arg(label(key)).arg(maxLength));
    for (QChar c : entered)
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t')
            fail(400, QStringLiteral("%1 holds a control character").arg(label(key)));
    return entered;
}

// Outer blanks count towards maxLength, because text() measures before the trimming here; a text
// of blanks alone is refused as missing.
QString requiredText(const json& object, const char* key, int maxLength)
{
    const auto entered = text(object, key, maxLength);
    if (!entered || entered->trimmed().isEmpty())
        fail(400, QStringLiteral("%1 is required").arg(label(key)));
    return entered->trimmed();
}

// Accepts 12, 12.0 and "12" alike and holds each form to the same range. An empty text is refused,
// unlike in number().
std::optional<qint64> integer(const json& object, const char* key, qint64 min, qint64 max)
{
    const json* value = find(object, key);
    if (!value)
        return std::nullopt;
    qint64 whole = 0;
    if (value->is_number_integer()) {
        // Compared as unsigned before the conversion: 9223372036854775808 does not fit qint64,
        // would turn negative and could then pass the check against max.
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(max))
            fail(400, QStringLiteral("%1 must be at most %2").arg(label(key)).arg(max));
        whole = value->get<std::int64_t>();
    } else if (value->is_number_float()) {
        const double decimal = value->get<double>();
        // Up to 9e15, just below 2^53, a double holds each whole number exactly, so the cast loses
        // nothing.
        if (!std::isfinite(decimal) || decimal != std::floor(decimal) || std::fabs(decimal) > 9e15)
            fail(400, QStringLiteral("%1 must be a whole number").arg(label(key)));
        whole = qint64(decimal);
    } else if (value->is_string()) {
        const QString entered = qstr(value->get<std::string>()).trimmed();
        bool ok = false;
        whole = entered.toLongLong(&ok);
        if (!ok || entered.size() > 18)
            fail(400, QStringLiteral("%1 must be a whole number").arg(label(key)));
    } else {
        fail(400, QStringLiteral("%1 must be a whole number").arg(label(key)));
    }
    if (whole < min || whole > max)
        fail(400, QStringLiteral("%1 must be between %2 and %3").arg(label(key)).arg(min).arg(max));
    return whole;
}

qint64 requiredInteger(const json& object, const char* key, qint64 min, qint64 max)
{
    const auto whole = integer(object, key, min, max);
    if (!whole)
        fail(400, QStringLiteral("%1 is required").arg(label(key)));
    return *whole;
}

namespace {

void requireWithin(const char* key, double decimal, double min, double max)
{
    if (!std::isfinite(decimal) || decimal < min || decimal > max)
        fail(400, QStringLiteral("%1 must be between %2 and %3").arg(label(key)).arg(min).arg(max));
}

} // namespace

std::optional<double> number(const json& object, const char* key, double min, double max)
{
    const json* value = find(object, key);
    if (!value)
        return std::nullopt;
    double decimal = 0;
    if (value->is_number()) {
        decimal = value->get<double>();
    } else if (value->is_string()) {
        const QString entered = qstr(value->get<std::string>()).trimmed();
        // A blank text counts as not sent, so the range is not applied to it.
        if (entered.isEmpty())
            return std::nullopt;
        bool ok = false;
        decimal = entered.toDouble(&ok);
        if (!ok || entered.size() > 32)
            fail(400, QStringLiteral("%1 must be a number").arg(label(key)));
    } else {
        fail(400, QStringLiteral("%1 must be a number").arg(label(key)));
    }
    requireWithin(key, decimal, min, max);
    return decimal;
}

// Reads rupees and returns whole paise: 12.5 becomes 1250, while 12.345 is refused.
std::optional<qint64> amount(const json& object, const char* key, qint64 minPaise, qint64 maxPaise)
{
    // The widest range, so that number() refuses only what is not a finite number, and the real
    // bounds are reported below in rupees.
    const auto rupees = number(object, key, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    if (!rupees)
        return std::nullopt;
    const auto outside = [&] {
        fail(400, QStringLiteral("%1 must be between %2 and %3")
                      .arg(label(key), QString::fromStdString(amountText(minPaise)),
                           QString::fromStdString(amountText(maxPaise))));
    };
    // Comes before the conversion, so that a huge value gets the range message. The check on paise
    // below settles the bounds in whole numbers, where this division may have rounded.
    if (*rupees < double(minPaise) / kPaisePerRupee || *rupees > double(maxPaise) / kPaisePerRupee)
        outside();
    const auto paise = exactPaise(*rupees);
    if (!paise)
        fail(400, QStringLiteral("%1 must be an amount in rupees with at most two decimals").arg(label(key)));
    if (*paise < minPaise || *paise > maxPaise)
        outside();
    return paise;
}

// Returns the trimmed text and not the parsed double, so "0.50" keeps its last zero; a JSON number
// is written out by dump(). The double serves only the checks.
std::optional<QString> numericText(const json& object, const char* key, double min, double max, int maxLength)
{
    const json* value = find(object, key);
    if (!value)
        return std::nullopt;
    QString entered;
    if (value->is_string())
        entered = qstr(value->get<std::string>()).trimmed();
    else if (value->is_number())
        entered = qstr(value->dump());
    else
        fail(400, QStringLiteral("%1 must be a number or a numeric text").arg(label(key)));
    if (entered.isEmpty() || entered == QLatin1String("null"))
        return std::nullopt;
    bool ok = false;
    const double decimal = entered.toDouble(&ok);
    if (!ok || !std::isfinite(decimal) || entered.size() > maxLength)
        fail(400, QStringLiteral("%1 must be a number or a numeric text").arg(label(key)));
    requireWithin(key, decimal, min, max);
    return entered;
}

} // namespace in

} // namespace kestrova
