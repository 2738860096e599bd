/*
 * Builds a ticket's JSON object as UTF-8 text, with keys in listed order.
 */
#include "models/kot_model.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json KotModel::toMap() const
{
    return {{"orderId", orderId.toStdString()},
            {"name", name.toStdString()},
            {"qty", qty},
            {"isPrinted", isPrinted.toStdString()}};
}
