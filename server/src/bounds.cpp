#include "bounds.h"

#include <cmath>

namespace kestrova {

bool PaiseSum::add(qint64 quantity, double priceRupees, qint64 limitPaise)
{
    const qint64 pricePaise = std::llround(priceRupees * 100);
    qint64 line = 0;
    if (__builtin_mul_overflow(quantity, pricePaise, &line) || __builtin_add_overflow(m_paise, line, &m_paise))
        return false;
    return m_paise <= limitPaise;
}

qint64 PaiseSum::rupees() const
{
    return (m_paise + 50) / 100; // never negative: prices and quantities are not
}

} // namespace kestrova
