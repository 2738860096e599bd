#pragma once
#include "models/json_reader.h"

#include <QString>

// The party an editor creates or changes.
struct PartyInput {
    QString id; // empty for a new party
    QString name;
    QString phoneNumber;
    QString address;
    QString type; // "customer" or "supplier"

    // The body of create and update: "name", "id", "type", "phoneNumber", "address".
    models::json toMap() const;
};
