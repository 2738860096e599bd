/*
 * Sums order lines in whole paise, reporting overflow of 64 bits as false like a passed limit.
 */
#include "bounds.h"

namespace kestrova {

bool PaiseSum::add(qint64 quantity, qint64 pricePaise, qint64 limitPaise)
{
    qint64 line = 0;
    // After a false return m_paise has changed or wrapped, so the sum must be dropped.
    if (__builtin_mul_overflow(quantity, pricePaise, &line) || __builtin_add_overflow(m_paise, line, &m_paise))
        return false;
    return m_paise <= limitPaise;
}

} // namespace kestrova
