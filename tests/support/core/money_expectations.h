#pragma once
#include "models/money.h"

#include <optional>
#include <ostream>

// Amounts in test messages as the screens write them, with their paise: "31.5 (3150 paise)".
inline void PrintTo(const Money& amount, std::ostream* out)
{
    *out << amount.text().toStdString() << " (" << amount.paise() << " paise)";
}

// The paise of an amount that may be missing, to compare with a table's expected paise.
inline std::optional<qint64> paiseOf(const std::optional<Money>& amount)
{
    return amount ? std::optional(amount->paise()) : std::nullopt;
}
