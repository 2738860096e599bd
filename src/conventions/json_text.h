#pragma once
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace conventions {
using json = nlohmann::ordered_json;

// The text form of a JSON value: "null" for null, integers in plain digits, other numbers
// shortest (18.0), strings unchanged, anything else as compact JSON.
QString jsonText(const json& value);

// jsonText of object[key], "null" when the key is missing.
QString jsonText(const json& object, const char* key);

} // namespace conventions
