#pragma once
#include "models/report_sheet.h"

#include <QString>

// One worksheet of a workbook: its tab name and its table.
struct NamedSheet {
    QString name;
    ReportSheet sheet;
};
