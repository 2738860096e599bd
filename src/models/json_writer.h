#pragma once
#include "models/json_reader.h"

#include <QString>
#include <optional>

// Writing records back to JSON: an absent field is written as null.
namespace models {

inline json orNull(const std::optional<QString>& text)
{
    return text ? json(text->toStdString()) : json(nullptr);
}

inline json orNull(const std::optional<qint64>& number)
{
    return number ? json(*number) : json(nullptr);
}

} // namespace models
