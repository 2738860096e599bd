#pragma once
#include "models/money.h"

#include <QStringView>
#include <optional>

// How the report table reads the numbers back from its own cells.
namespace report_numbers {

// The digits before any "." read as a whole number: "84.75" gives 84, "-3.9" gives -3, "150" gives 150;
// none for a text that is no number ("", "N/A", "null").
std::optional<qint64> wholePart(QStringView cell);

// The amount a cell holds, taken to paise; none for a text that is no number ("", "N/A", "null").
std::optional<Money> amount(QStringView cell);

// A double truncated toward zero, held within the range of a whole number.
qint64 truncated(double value);

} // namespace report_numbers
