/*
 * Works out the tax of one order line from one unit's figures, and finds a rate again from those
 * figures when none was kept. Unit figures are rounded to paise first and then multiplied by the
 * quantity, so a line's amounts are exact multiples of the unit's.
 */
#include "gst_line.h"

#include "gst_figures.h"
#include "money.h"

#include <array>
#include <cmath>

namespace kestrova {

namespace {

constexpr std::array kGstRates{0.1, 0.25, 1.0, 1.5, 3.0, 5.0, 6.0, 7.5, 12.0, 18.0, 28.0, 40.0};

// The paise of a figure text; 0 when absent or not a number.
qint64 paiseOfText(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    bool ok = false;
    const double rupees = text->toDouble(&ok);
    return ok && std::isfinite(rupees) ? paiseOf(rupees) : 0;
}

} // namespace

LineTax lineTax(qint64 quantity, qint64 unitPricePaise, std::optional<double> rate, const UnitGstTexts& unit,
                bool interState)
{
    LineTax line;
    if (!rate || *rate <= 0) {
        line.taxablePaise = quantity * unitPricePaise;
        return line;
    }
    line.rate = *rate;
    qint64 base = paiseOfText(unit.base), whole = paiseOfText(unit.igst);
    // A missing half comes from the whole tax: dividing by 200 turns paise into rupees and halves
    // them, so 1525 gives 7.625 and then 763 paise.
    qint64 cgst = unit.cgst ? paiseOfText(unit.cgst) : paiseOf(double(whole) / 200);
    qint64 sgst = unit.sgst ? paiseOfText(unit.sgst) : paiseOf(double(whole) / 200);
    // The texts are dropped together if the base or all the tax is missing, so base and tax come
    // from one source.
    if (base <= 0 || (whole <= 0 && cgst + sgst <= 0)) {
        const UnitTax split = unitTax(double(unitPricePaise) / kPaisePerRupee, *rate);
        base = split.basePaise;
        whole = split.wholePaise;
        cgst = sgst = split.halfPaise;
    }
    line.taxablePaise = quantity * base;
    if (interState)
        line.igstPaise = quantity * (whole > 0 ? whole : cgst + sgst);
    else {
        line.cgstPaise = quantity * cgst;
        line.sgstPaise = quantity * sgst;
    }
    return line;
}

double rateOfTexts(const UnitGstTexts& unit)
{
    const qint64 base = paiseOfText(unit.base);
    qint64 tax = paiseOfText(unit.igst);
    if (tax <= 0)
        tax = paiseOfText(unit.cgst) + paiseOfText(unit.sgst);
    if (base <= 0 || tax <= 0)
        return 0;
    // Rounded paise rarely give the exact rate: 1525 over 8475 implies 17.994, and the nearest
    // entry is 18.
    const double implied = 100.0 * double(tax) / double(base);
    double nearest = kGstRates.front();
    for (double rate : kGstRates)
        if (std::fabs(rate - implied) < std::fabs(nearest - implied))
            nearest = rate;
    return nearest;
}

QString rateText(double rate)
{
    return QString::number(rate, 'g', 8);
}

} // namespace kestrova
