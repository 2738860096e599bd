/*
 * Turns a report type into its text and back. The way back builds each type's text and compares,
 * so both directions share one spelling and the match is exact, case included.
 */
#include "models/report_type.h"

#include <array>

namespace {
// A type left out here would never be found by reportTypeFromText.
constexpr std::array allTypes{ReportType::sale, ReportType::purchase, ReportType::expense, ReportType::stock};
} // namespace

QString reportTypeName(ReportType type)
{
    switch (type) {
    case ReportType::sale:
        return QStringLiteral("sale");
    case ReportType::purchase:
        return QStringLiteral("purchase");
    case ReportType::expense:
        return QStringLiteral("expense");
    case ReportType::stock:
        return QStringLiteral("stock");
    }
    return {};
}

QString reportTypeText(ReportType type)
{
    return QStringLiteral("ReportType.") + reportTypeName(type);
}

std::optional<ReportType> reportTypeFromText(const QString& text)
{
    for (ReportType type : allTypes)
        if (reportTypeText(type) == text)
            return type;
    return std::nullopt;
}
