/*
 * Picks the text form by the type the value is stored with. The keyed overload looks the member up
 * and hands it to the same switch, so a missing key, an explicit null and a parent that is not an
 * object end in the same text.
 */
#include "conventions/json_text.h"

#include "conventions/number_text.h"

#include <nlohmann/json.hpp>

namespace conventions {

QString jsonText(const json& value)
{
    switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
        return QStringLiteral("null");
    case json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case json::value_t::number_float:
        return shortestDouble(value.get<double>());
    case json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Objects, arrays and binary values end here; dump() throws when a string inside them is
        // not valid UTF-8.
        return QString::fromStdString(value.dump());
    }
}

QString jsonText(const json& object, const char* key)
{
    if (!object.is_object())
        return QStringLiteral("null");
    const auto found = object.find(key);
    return found == object.end() ? QStringLiteral("null") : jsonText(*found);
}

} // namespace conventions
