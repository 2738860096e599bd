#pragma once
#include <QString>
#include <optional>

// The party editor's field rules: the message shown under a rejected field, nothing when it is fine.
namespace party_rules {

inline constexpr int phoneLength = 10; // the phone field is cut at this many characters

std::optional<QString> checkName(const QString& name);
std::optional<QString> checkPhoneNumber(const QString& phoneNumber);

// The GSTIN the editor sends for the box's text: as typed, empty to clear a stored one; none when the
// box is empty and the party had none, so the body is as it was without one.
std::optional<QString> gstinToSend(const QString& typed, const QString& stored);

// The kind of party a tab lists: "customer" for tab 0, "supplier" for any other.
QString typeOfTab(int tabIndex);

// Whether typed search text asks the web service for suggestions: not for empty text or
// text that reads as a whole number (a phone number finds nothing).
bool asksForSuggestions(const QString& text);

} // namespace party_rules
