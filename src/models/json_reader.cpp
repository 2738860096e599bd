/*
 * Reads typed values out of JSON objects and throws ReadError, naming the key, when a value has
 * the wrong type. The optional readers share one lookup that treats a missing key and a null
 * alike, then test the type before converting. The require readers build on them and refuse
 * absence too, while the check functions run a reader only for its errors.
 */
#include "models/json_reader.h"

#include "conventions/date_text.h"

#include <nlohmann/json.hpp>

namespace models {
namespace {

[[noreturn]] void fail(const char* key, const char* expected)
{
    throw ReadError(std::string("\"") + key + "\" must be " + expected);
}

// The value at `key`, or null when the key is missing.
const json* present(const json& map, const char* key)
{
    // A value that is not an object is an error, not an absent key, so a malformed reply cannot
    // pass as one with empty fields.
    if (!map.is_object())
        throw ReadError(std::string("expected an object holding \"") + key + "\"");
    const auto found = map.find(key);
    // The pointer leads into map itself and holds only while map lives unchanged.
    return found == map.end() || found->is_null() ? nullptr : &*found;
}

} // namespace

// Returns the same value it was given, so a caller can check and bind it in one step; what begins
// the error message.
const json& requireObject(const json& value, const char* what)
{
    if (!value.is_object())
        throw ReadError(std::string(what) + " must be an object");
    return value;
}

std::optional<QString> optionalText(const json& map, const char* key)
{
    const json* value = present(map, key);
    if (!value)
        return std::nullopt;
    // Nothing is converted: the number 5 is refused where a text is expected.
    if (!value->is_string())
        fail(key, "a text");
    return QString::fromStdString(value->get<std::string>());
}

QString requireText(const json& map, const char* key)
{
    auto value = optionalText(map, key);
    // Absence gives the same message as a wrong type, as in the other require readers.
    if (!value)
        fail(key, "a text");
    return *value;
}

std::optional<qint64> optionalInt(const json& map, const char* key)
{
    const json* value = present(map, key);
    if (!value)
        return std::nullopt;
    // The test goes by how the number is stored, so 3 passes and 3.0 is refused.
    if (!value->is_number_integer())
        fail(key, "an integer");
    return value->get<qint64>();
}

qint64 requireInt(const json& map, const char* key)
{
    auto value = optionalInt(map, key);
    if (!value)
        fail(key, "an integer");
    return *value;
}

std::optional<double> optionalNumber(const json& map, const char* key)
{
    const json* value = present(map, key);
    if (!value)
        return std::nullopt;
    // Whole numbers pass as well and are returned as doubles, so 18 reads as 18.0.
    if (!value->is_number())
        fail(key, "a number");
    return value->get<double>();
}

double requireNumber(const json& map, const char* key)
{
    auto value = optionalNumber(map, key);
    if (!value)
        fail(key, "a number");
    return *value;
}

std::optional<Money> optionalMoney(const json& map, const char* key)
{
    const json* value = present(map, key);
    if (!value)
        return std::nullopt;
    std::optional<Money> amount;
    // Unsigned has to be tested first, since is_number_integer is true for it too. Reading it as
    // quint64 keeps a figure beyond the qint64 range from turning negative and slipping past the
    // limit.
    if (value->is_number_unsigned()) {
        const auto rupees = value->get<quint64>();
        if (rupees <= quint64(Money::maxRupees))
            amount = Money::ofRupees(qint64(rupees));
    } else if (value->is_number_integer()) {
        const auto rupees = value->get<qint64>();
        // Only signed values get here, so the lower bound matters as well; a figure outside the
        // limits leaves amount empty.
        if (rupees >= -Money::maxRupees && rupees <= Money::maxRupees)
            amount = Money::ofRupees(rupees);
    } else if (value->is_number_float()) {
        amount = Money::fromRupees(value->get<double>());
    }
    // Texts, booleans and whole figures out of range all end here, as none of them has set an
    // amount.
    if (!amount)
        fail(key, "an amount of rupees");
    return amount;
}

std::optional<bool> optionalBool(const json& map, const char* key)
{
    const json* value = present(map, key);
    if (!value)
        return std::nullopt;
    // The numbers 0 and 1 do not count as booleans.
    if (!value->is_boolean())
        fail(key, "true or false");
    return value->get<bool>();
}

std::optional<QDateTime> optionalDateTime(const json& map, const char* key)
{
    const auto text = optionalText(map, key);
    if (!text)
        return std::nullopt;
    // A text that is present but cannot be parsed is an error, not an absent date.
    auto parsed = conventions::parseIsoDateTime(*text);
    if (!parsed)
        fail(key, "an ISO 8601 date-time");
    return parsed;
}

QDateTime requireDateTime(const json& map, const char* key)
{
    auto value = optionalDateTime(map, key);
    if (!value)
        fail(key, "an ISO 8601 date-time");
    return *value;
}

void checkOptionalText(const json& map, const char* key)
{
    // The result is dropped on purpose: the call matters for the ReadError it throws on a wrong
    // type, and a missing or null value passes.
    optionalText(map, key);
}

void checkOptionalInt(const json& map, const char* key)
{
    optionalInt(map, key);
}

void checkOptionalMoney(const json& map, const char* key)
{
    optionalMoney(map, key);
}

} // namespace models
