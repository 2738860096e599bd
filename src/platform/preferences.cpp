#include "platform/preferences.h"

#include "common/locator.h"

#include <QSettings>

void SettingsPreferences::setString(const QString& key, const QString& value)
{
    QSettings().setValue(key, value);
}

QString SettingsPreferences::getString(const QString& key) const
{
    return QSettings().value(key).toString();
}

Preferences& preferences()
{
    if (!locator.isRegistered<Preferences>())
        locator.registerLazySingleton<Preferences>([] { return std::make_unique<SettingsPreferences>(); });
    return locator.get<Preferences>();
}
