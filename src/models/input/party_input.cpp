/*
 * Writes a party as the JSON body of a create or update.
 */
#include "models/input/party_input.h"

#include <nlohmann/json.hpp>

models::json PartyInput::toMap() const
{
    models::json map{
        {"name", name.toStdString()},       {"id", id.toStdString()},
        {"type", type.toStdString()},       {"phoneNumber", phoneNumber.toStdString()},
        {"address", address.toStdString()},
    };
    // An empty gstin still adds the key; only an absent one leaves it out.
    if (gstin)
        map["gstin"] = gstin->toStdString();
    return map;
}
