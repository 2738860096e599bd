#pragma once

namespace conventions {

// Pins the locale of the whole run to English (United States), whatever the machine's locale:
// Qt's default locale (calendars, validators, number texts) and the C library's number format.
// Call once, right after the application object exists.
void pinLocale();

} // namespace conventions
