#pragma once
// Sums of taxable value and taxes in paise, and their JSON form in the returns.
#include "api.h"
#include "gst_sales.h"
#include "money.h"

namespace kestrova {

struct TaxSums {
    qint64 txval = 0, iamt = 0, camt = 0, samt = 0, csamt = 0;

    void add(const GstLine& line)
    {
        const LineTax& tax = line.tax;
        add(TaxSums{tax.taxablePaise, tax.igstPaise, tax.cgstPaise, tax.sgstPaise, tax.cessPaise});
    }
    void add(const TaxSums& other)
    {
        txval += other.txval;
        iamt += other.iamt;
        camt += other.camt;
        samt += other.samt;
        csamt += other.csamt;
    }
    // "txval", "iamt", "camt", "samt", "csamt" appended to `object`, amounts in rupees.
    void writeTo(json& object) const
    {
        object["txval"] = amountJson(txval);
        object["iamt"] = amountJson(iamt);
        object["camt"] = amountJson(camt);
        object["samt"] = amountJson(samt);
        object["csamt"] = amountJson(csamt);
    }
};

// A GST rate as a JSON number: 18, 0.25, 7.5.
inline json rateJson(double rate)
{
    return rate == double(qint64(rate)) ? json(qint64(rate)) : json(rate);
}

} // namespace kestrova
