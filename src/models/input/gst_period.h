#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The month or quarter a GST return is asked for: a month, and optionally a quarter of the financial
// year that holds it (quarter 1 is April to June).
struct GstPeriod {
    int month = 1; // 1..12
    int year = 2026;
    std::optional<int> quarter; // 1..4

    static GstPeriod thisMonth(const QDate& today) { return {today.month(), today.year(), std::nullopt}; }

    // "period" as MMYYYY, then "quarter" when one is chosen.
    std::vector<std::pair<QString, QString>> query() const;
};

// The choices of the period field: "Month", then "Quarter 1" to "Quarter 4"; index i is quarter i.
QStringList gstPeriodChoices();
