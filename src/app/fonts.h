#pragma once

// Registers the bundled Open Sans faces and maps the families the screens name
// ("GilroyBold", "GilroyMedium", "Poppins-Regular") onto them. Safe to call again.
// False when a bundled face could not be loaded; the screens then fall back to the system font.
bool registerAppFonts();
