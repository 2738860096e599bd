#include "models/gst_json.h"

#include <nlohmann/json.hpp>

namespace models {

namespace {

const json& requireNumberValue(const json& map, const char* key)
{
    const json& object = requireObject(map, key);
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        throw ReadError(std::string("\"") + key + "\" must be a number");
    return *found;
}

} // namespace

Money requireGstAmount(const json& map, const char* key)
{
    // The shortest text that reads back as the same double is the text the server wrote.
    const std::optional<Money> amount
        = Money::fromText(QString::fromStdString(requireNumberValue(map, key).dump()));
    if (!amount)
        throw ReadError(std::string("\"") + key + "\" must be an amount with at most two decimals");
    return *amount;
}

const json& requireListAt(const json& map, const char* key)
{
    const json& object = requireObject(map, key);
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array())
        throw ReadError(std::string("\"") + key + "\" must be a list");
    return *found;
}

const json& requireObjectAt(const json& map, const char* key)
{
    const json& object = requireObject(map, key);
    const auto found = object.find(key);
    if (found == object.end())
        throw ReadError(std::string("expected \"") + key + "\"");
    return requireObject(*found, key);
}

QString gstNumberText(const json& map, const char* key)
{
    return QString::fromStdString(requireNumberValue(map, key).dump());
}

} // namespace models
