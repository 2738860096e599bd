#include "conventions/pinned_locale.h"

#include <QLocale>
#include <clocale>

namespace conventions {

void pinLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::setlocale(LC_NUMERIC, "C"); // the application object set it from the machine
}

} // namespace conventions
