#pragma once
#include "models/money.h"

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Reading records from the web service's JSON: a wrong type or a missing required key throws
// ReadError, so the whole reply fails instead of showing half a record.
namespace models {
using json = nlohmann::ordered_json;

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The object itself, or a ReadError naming what was expected.
const json& requireObject(const json& value, const char* what);

QString requireText(const json& map, const char* key);
std::optional<QString> optionalText(const json& map, const char* key);
// Integers only (18, not 18.0).
qint64 requireInt(const json& map, const char* key);
std::optional<qint64> optionalInt(const json& map, const char* key);
// Any JSON number.
double requireNumber(const json& map, const char* key);
std::optional<double> optionalNumber(const json& map, const char* key);
// An amount: an integer of whole rupees, or a number whose paise are taken by Money's one rounding
// rule (31.5, 10.25); a ReadError for any other value and for amounts beyond Money's range.
std::optional<Money> optionalMoney(const json& map, const char* key);
std::optional<bool> optionalBool(const json& map, const char* key);
// An ISO 8601 text.
QDateTime requireDateTime(const json& map, const char* key);
std::optional<QDateTime> optionalDateTime(const json& map, const char* key);
// Checks the type of a key that is not kept: absent, null or of the given kind.
void checkOptionalText(const json& map, const char* key);
void checkOptionalInt(const json& map, const char* key);
void checkOptionalMoney(const json& map, const char* key);

} // namespace models
