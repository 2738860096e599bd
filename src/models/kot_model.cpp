#include "models/kot_model.h"

nlohmann::ordered_json KotModel::toMap() const
{
    return {{"orderId", orderId.toStdString()},
            {"name", name.toStdString()},
            {"qty", qty},
            {"isPrinted", isPrinted.toStdString()}};
}
