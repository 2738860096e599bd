/*
 * Works out the state to suggest for a sale and remembers the last suggestion in m_suggested.
 * Calling open sets that baseline; follow then compares new suggestions with it and moves it on.
 */
#include "models/place_of_supply.h"

#include "models/gstin.h"
#include "models/state_codes.h"

std::optional<QString> PlaceOfSupply::suggestionOf(const Sources& sources)
{
    if (const std::optional<QString> typed = gstin::stateOf(sources.typedGstin))
        return typed;
    if (const std::optional<QString> party = gstin::stateOf(sources.partyGstin.value_or(QString())))
        return party;
    if (sources.shopState && state_codes::isStateCode(*sources.shopState))
        return sources.shopState;
    return std::nullopt;
}

std::optional<QString> PlaceOfSupply::open(const std::optional<QString>& current, const Sources& sources)
{
    m_suggested = suggestionOf(sources);
    return current && !current->isEmpty() ? current : m_suggested;
}

std::optional<QString> PlaceOfSupply::follow(const std::optional<QString>& current, const Sources& sources)
{
    if (!sources.typedGstin.trimmed().isEmpty() && !gstin::stateOf(sources.typedGstin))
        return current; // a GSTIN half typed or mistyped names no state yet
    const std::optional<QString> suggestion = suggestionOf(sources);
    // The test is against the last suggestion, not against `current`, which is what protects a
    // user's choice: with "27" suggested and "29" picked, sources that still name "27" leave "29"
    // in place.
    if (!suggestion || suggestion == m_suggested)
        return current;
    m_suggested = suggestion;
    return suggestion;
}
