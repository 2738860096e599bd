#pragma once
#include <QString>
#include <optional>

// The four reports of the reports screen.
enum class ReportType { sale, purchase, expense, stock };

// "ReportType.sale" and so on: how the report table tells the reports apart.
QString reportTypeText(ReportType type);
// The member name after the last ".": "sale", "purchase", "expense" or "stock".
QString reportTypeName(ReportType type);
// The type whose text form is `text`; none for any other text.
std::optional<ReportType> reportTypeFromText(const QString& text);
