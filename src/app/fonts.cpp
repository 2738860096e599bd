/*
 * Loads the bundled faces once per process and maps the screens' family names to the family Qt
 * reports for them; weight is looked up separately by name.
 */
#include "app/fonts.h"
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

bool registerAppFonts()
{
    // The lambda runs on the first call only, so a failure is remembered too and not retried.
    static const bool registered = [] {
        QString family;
        bool allLoaded = true;
        for (const char* path : {":/assets/OpenSans-Regular.ttf", ":/assets/OpenSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            // One loaded face is enough for the substitutions, though the result is still false.
            if (families.isEmpty())
                allLoaded = false;
            else if (family.isEmpty())
                family = families.first();
        }
        if (family.isEmpty())
            return false;
        for (const char* name : {"GilroyBold", "GilroyMedium", "Poppins-Regular"})
            QFont::insertSubstitution(QString::fromLatin1(name), family);
        return allLoaded;
    }();
    return registered;
}

int appFontWeight(const QString& family)
{
    return family == QLatin1String("GilroyBold") ? QFont::Bold : QFont::Normal;
}
