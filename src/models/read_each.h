#pragma once
#include "models/json_reader.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace models {

// Every element of a JSON array read with Record::fromMap, in order; the first broken element fails
// the whole read.
template <typename Record>
std::vector<Record> readEach(const json& array, const char* what)
{
    if (!array.is_array())
        throw ReadError(std::string("expected an array of ") + what);
    std::vector<Record> records;
    records.reserve(array.size());
    for (const json& element : array)
        records.push_back(Record::fromMap(element));
    return records;
}

} // namespace models
