#pragma once
#include "models/json_reader.h"
#include "models/report_type.h"

#include <QDate>
#include <optional>

// The report query put together on the reports screen; every field is absent until chosen.
struct ReportInput {
    std::optional<QDate> startDate; // a local day
    std::optional<QDate> endDate; // a local day
    std::optional<ReportType> type;

    // "start_date": local midnight of the start day in UTC, "2024-04-30T18:30:00.000Z";
    // "end_date": the last second of the end day in local time without a zone, "2024-05-03T23:59:59.000";
    // "type": the type's name. Absent values are null.
    models::json toMap() const;
};
