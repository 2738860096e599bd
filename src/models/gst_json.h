#pragma once
// Reading the JSON of the GST returns exactly as the server wrote it.
#include "models/json_reader.h"
#include "models/money.h"

namespace models {

// An amount of a GST return: a JSON number with at most two decimals, read from its shortest decimal
// text (18, 100.5, 0.25), never through arithmetic on the binary value. A ReadError for a missing key,
// any other value, or a number with more decimals.
Money requireGstAmount(const json& map, const char* key);

// The list or the object under `key`; a ReadError when it is missing or of another kind.
const json& requireListAt(const json& map, const char* key);
const json& requireObjectAt(const json& map, const char* key);

// A number of a GST return as the return writes it: "18", "0.25", "100.5".
QString gstNumberText(const json& map, const char* key);

} // namespace models
