#include "models/report_numbers.h"

#include <QString> // the definitions of QStringView's number readers

#include <cmath>
#include <limits>

namespace report_numbers {

std::optional<qint64> wholePart(QStringView cell)
{
    const qsizetype point = cell.indexOf(QLatin1Char('.'));
    const QStringView digits = point < 0 ? cell : cell.left(point);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    constexpr double limit = 9.2e18;
    if (whole >= limit)
        return std::numeric_limits<qint64>::max();
    if (whole <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(whole);
}

qint64 truncated(QStringView cell)
{
    bool ok = false;
    const double value = cell.toDouble(&ok);
    return ok ? truncated(value) : 0;
}

} // namespace report_numbers
