#include "models/report_sheet.h"

void ReportSheet::appendRow(const QStringList& cells)
{
    columns.resize(titles.size());
    for (qsizetype column = 0; column < titles.size(); ++column)
        columns[column].push_back(column < cells.size() ? cells[column] : QString());
}
