#pragma once
#include "models/json_reader.h"

#include <QString>
#include <nlohmann/json.hpp>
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

// An amount as the wire carries it: an integer when it is whole rupees (32), else rupees with their
// paise (31.5, 10.25).
inline json amountJson(Money amount)
{
    if (amount.isWhole())
        return json(amount.paise() / 100);
    return json(double(amount.paise()) / 100);
}

inline json orNull(const std::optional<Money>& amount)
{
    return amount ? amountJson(*amount) : json(nullptr);
}

} // namespace models
