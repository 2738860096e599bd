/*
 * Saves a preference and reads it back through fresh objects; setPath comes first because it must
 * precede the first QSettings, and an absent key reads as an empty string.
 */
#include "platform/preferences.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Preferences, TheDesktopStoreKeepsTheValueForTheNextRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    SettingsPreferences().setString("default", "80mm");
    EXPECT_EQ(QSettings().value("default").toString(), "80mm") << "read back by a fresh store";
    EXPECT_EQ(SettingsPreferences().getString("default"), "80mm");
    EXPECT_EQ(SettingsPreferences().getString("absent"), "");
}
