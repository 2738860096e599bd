#pragma once
#include <QString>

// Registers the bundled Open Sans faces and maps the families the screens name
// ("GilroyBold", "GilroyMedium", "Poppins-Regular") onto them. Safe to call again.
// False when a bundled face could not be loaded; the screens then fall back to the system font.
bool registerAppFonts();

// The weight a screen family's name stands for: bold for "GilroyBold", normal otherwise (the
// bundled faces are regular and bold). A substitution maps the name, not the weight: the screens
// ask for both.
int appFontWeight(const QString& family);
