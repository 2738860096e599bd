#pragma once
// The codes of GST returns: the two-digit codes of the states and union territories, and the
// 15-character GSTIN with its base-36 check digit.
#include <QString>
#include <optional>

namespace kestrova {

// A place-of-supply code: two digits, 01 to 38 (the states and union territories) or 97
// (other territory).
bool isStateCode(const QString& code);

// Why the text is not a GSTIN, in words for the shop owner; none when it is one: 15 capital
// letters and digits, a state code first, the check digit last.
std::optional<QString> gstinProblem(const QString& gstin);
inline bool isValidGstin(const QString& gstin)
{
    return !gstinProblem(gstin);
}

// The check character of the first 14 characters of a GSTIN (capital letters and digits).
QChar gstinCheckCharacter(QStringView first14);

// The state of a GSTIN: its first two characters when they are a state code.
std::optional<QString> gstinState(const QString& gstin);

} // namespace kestrova
