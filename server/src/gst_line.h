#pragma once
// The GST figures of one order line in paise: what a line keeps at the moment of sale, and what
// the returns derive for a line stored before lines kept them.
#include <QString>
#include <optional>

namespace kestrova {

// One unit's GST texts as the line carries them (the client's figures of the product).
struct UnitGstTexts {
    std::optional<QString> base, cgst, sgst, igst;
};

struct LineTax {
    double rate = 0; // percent; 0: nil-rated
    qint64 taxablePaise = 0, cgstPaise = 0, sgstPaise = 0, igstPaise = 0, cessPaise = 0;
};

// The figures of `quantity` units sold at `unitPricePaise` (tax included) at `rate` percent (none
// or 0: nil-rated, the whole price taxable). Where the unit texts carry a tax and a base, they
// give the figures; else the price is split at the rate. An inter-state line has IGST alone, an
// intra-state one CGST and SGST.
LineTax lineTax(qint64 quantity, qint64 unitPricePaise, std::optional<double> rate, const UnitGstTexts& unit,
                bool interState);

// The rate that the unit texts imply (IGST over the base), taken to the nearest GST rate; 0 when
// they carry no tax.
double rateOfTexts(const UnitGstTexts& unit);

// The rate as the returns write it: 18, 0.25, 7.5.
QString rateText(double rate);

} // namespace kestrova
