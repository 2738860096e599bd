#include "money.h"

#include <cmath>

namespace kestrova {

qint64 paiseOf(double rupees)
{
    const double magnitude = std::fabs(rupees);
    // fma(m, 100, -x) rounds m × 100 − x once, so its sign is that of the exact difference.
    double whole = std::floor(magnitude * 100);
    if (std::fma(magnitude, 100, -whole) < 0)
        whole -= 1; // the product was rounded up to the next whole number
    const qint64 paise = qint64(whole) + (std::fma(magnitude, 100, -(whole + 0.5)) >= 0 ? 1 : 0);
    return rupees < 0 ? -paise : paise;
}

std::optional<qint64> exactPaise(double rupees)
{
    const qint64 paise = paiseOf(rupees);
    if (double(paise) / kPaisePerRupee != rupees)
        return std::nullopt;
    return paise;
}

std::string amountText(qint64 paise)
{
    const qint64 magnitude = paise < 0 ? -paise : paise;
    std::string text = (paise < 0 ? "-" : "") + std::to_string(magnitude / kPaisePerRupee);
    if (const qint64 cents = magnitude % kPaisePerRupee; cents != 0) {
        text += '.';
        text += char('0' + cents / 10);
        if (cents % 10 != 0)
            text += char('0' + cents % 10);
    }
    return text;
}

json amountJson(qint64 paise)
{
    // The double nearest to a figure of two decimals is written back as those decimals (the
    // shortest text that reads back as it).
    if (paise % kPaisePerRupee == 0)
        return json(paise / kPaisePerRupee);
    return json(double(paise) / kPaisePerRupee);
}

} // namespace kestrova
