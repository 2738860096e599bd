#pragma once
#include <QString>
#include <optional>

// The state a sale is supplied to, as checkout fills it: the state of the buyer's GSTIN typed under
// "Bill to", else of the picked party's stored GSTIN, else the shop's own state. The user may choose
// another; that choice stands until what the suggestion comes from names another state.
class PlaceOfSupply {
public:
    struct Sources {
        QString typedGstin;
        std::optional<QString> partyGstin;
        std::optional<QString> shopState;
    };

    // The state the sources name; none when none of them names one.
    static std::optional<QString> suggestionOf(const Sources& sources);

    // The bill's place of supply as checkout opens: the one it already has, else the suggestion.
    std::optional<QString> open(const std::optional<QString>& current, const Sources& sources);
    // The bill's place of supply after a source changed: a suggestion of another state replaces
    // `current`; otherwise `current` stays, the user's own choice among it. While the typed GSTIN
    // names no state (half typed), nothing changes.
    std::optional<QString> follow(const std::optional<QString>& current, const Sources& sources);

private:
    std::optional<QString> m_suggested;
};
