/*
 * Writes the chosen report period and type as the JSON query, with null for what is not chosen.
 */
#include "models/input/report_input.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

namespace {

std::string isoWithMilliseconds(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

} // namespace

models::json ReportInput::toMap() const
{
    models::json map = models::json::object();
    if (startDate)
        map["start_date"] = isoWithMilliseconds(QDateTime(*startDate, QTime(0, 0)).toUTC()) + "Z";
    else
        map["start_date"] = nullptr;
    // Adding 86399 seconds to midnight gives 23:59:59 on an ordinary day, so the end day itself is
    // included.
    if (endDate)
        map["end_date"] = isoWithMilliseconds(QDateTime(*endDate, QTime(0, 0)).addSecs(86400 - 1));
    else
        map["end_date"] = nullptr;
    map["type"] = type ? models::json(reportTypeName(*type).toStdString()) : models::json(nullptr);
    return map;
}
