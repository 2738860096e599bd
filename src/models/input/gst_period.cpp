/*
 * Gives a GST period as query parameters, and the texts of the field that chooses it.
 */
#include "models/input/gst_period.h"

std::vector<std::pair<QString, QString>> GstPeriod::query() const
{
    // The month is padded to two digits, so April 2026 gives "042026" and the text stays six
    // characters long.
    std::vector<std::pair<QString, QString>> parameters{
        {QStringLiteral("period"), QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(year)}};
    if (quarter)
        parameters.emplace_back(QStringLiteral("quarter"), QString::number(*quarter));
    return parameters;
}

QStringList gstPeriodChoices()
{
    return {QStringLiteral("Month"), QStringLiteral("Quarter 1"), QStringLiteral("Quarter 2"),
            QStringLiteral("Quarter 3"), QStringLiteral("Quarter 4")};
}
