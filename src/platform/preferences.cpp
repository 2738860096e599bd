/*
 * Stores text preferences through a QSettings object built for each call, which finds its file by
 * the application's organisation and name.
 */
#include "platform/preferences.h"

#include <QSettings>

void SettingsPreferences::setString(const QString& key, const QString& value)
{
    QSettings().setValue(key, value);
}

QString SettingsPreferences::getString(const QString& key) const
{
    return QSettings().value(key).toString();
}

std::unique_ptr<Preferences> Preferences::createDefault()
{
    return std::make_unique<SettingsPreferences>();
}
