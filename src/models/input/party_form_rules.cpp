/*
 * Checks and interprets what is typed in the party editor, its tabs and its search box.
 */
#include "models/input/party_form_rules.h"
#include "models/gst_calculation.h"

namespace party_rules {

std::optional<QString> checkName(const QString& name)
{
    if (name.size() < 3)
        return QStringLiteral("Minimum 3 character");
    return std::nullopt;
}

std::optional<QString> checkPhoneNumber(const QString& phoneNumber)
{
    if (phoneNumber.size() < phoneLength)
        return QStringLiteral("Minimum 10-digit");
    return std::nullopt;
}

std::optional<QString> gstinToSend(const QString& typed, const QString& stored)
{
    // With a stored GSTIN, an emptied box returns an empty text, which clears it; with none
    // stored, the same box returns nothing.
    if (typed.isEmpty() && stored.isEmpty())
        return std::nullopt;
    return typed;
}

QString typeOfTab(int tabIndex)
{
    return tabIndex == 0 ? QStringLiteral("customer") : QStringLiteral("supplier");
}

bool asksForSuggestions(const QString& text)
{
    // Both tests use the trimmed text, so " 98765 " still counts as a whole number.
    return !text.trimmed().isEmpty() && !gst::isWholeNumberText(text.trimmed());
}

} // namespace party_rules
