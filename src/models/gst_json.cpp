#include "models/gst_json.h"

#include <nlohmann/json.hpp>

namespace models {

namespace {

// The value under `key` when it is of the kind `isKind` tells; else a ReadError saying it must be `expected`.
const json& valueAt(const json& map, const char* key, bool (json::*isKind)() const noexcept, const char* expected)
{
    const json& object = requireObject(map, key);
    const auto found = object.find(key);
    if (found == object.end() || !((*found).*isKind)())
        throw ReadError(std::string("\"") + key + "\" must be " + expected);
    return *found;
}

} // namespace

Money requireGstAmount(const json& map, const char* key)
{
    // The shortest text that reads back as the same double is the text the server wrote.
    const std::optional<Money> amount
        = Money::fromText(QString::fromStdString(valueAt(map, key, &json::is_number, "a number").dump()));
    if (!amount)
        throw ReadError(std::string("\"") + key + "\" must be an amount with at most two decimals");
    return *amount;
}

const json& requireListAt(const json& map, const char* key)
{
    return valueAt(map, key, &json::is_array, "a list");
}

const json& requireObjectAt(const json& map, const char* key)
{
    return valueAt(map, key, &json::is_object, "an object");
}

QString gstNumberText(const json& map, const char* key)
{
    return QString::fromStdString(valueAt(map, key, &json::is_number, "a number").dump());
}

} // namespace models
