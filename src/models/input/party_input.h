#pragma once
#include "models/json_reader.h"

#include <QString>
#include <optional>

// The party an editor creates or changes.
struct PartyInput {
    QString id; // empty for a new party
    QString name;
    QString phoneNumber;
    QString address;
    QString type; // "customer" or "supplier"
    std::optional<QString> gstin; // kept as typed; empty clears it, none leaves it as stored

    // The body of create and update: "name", "id", "type", "phoneNumber", "address", then "gstin" when
    // the input has one.
    models::json toMap() const;
};
