/*
 * Turns a party's JSON into a Party and a Party back into JSON. Reading passes field by field
 * through the shared helpers, and a helper that throws ends the read, so a caller gets a complete
 * Party or an exception. Writing goes through a fixed set of keys, with dates put into text by
 * isoText.
 */
#include "models/party.h"

#include "conventions/json_text.h"
#include "models/json_writer.h"
#include "models/read_each.h"

using models::json;
using models::orNull;

namespace {

// ISO 8601 with milliseconds: a UTC time ends in "Z", a local time carries no zone.
json isoText(const std::optional<QDateTime>& when)
{
    if (!when)
        return nullptr;
    QString text = when->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The pattern above prints no zone, so UTC needs its "Z" added by hand; without it a reader
    // would take the text for local time.
    if (when->timeSpec() == Qt::UTC)
        text += QChar('Z');
    return text.toStdString();
}

} // namespace

Party Party::fromMap(const json& map)
{
    models::requireObject(map, "a party");
    Party party;
    party.name = models::optionalText(map, "name");
    party.phoneNumber = conventions::jsonText(map, "phoneNumber");
    party.id = models::optionalText(map, "_id");
    party.type = models::optionalText(map, "type");
    party.createdAt = models::requireDateTime(map, "createdAt");
    // The two totals are checked but not kept: a malformed one fails the read, a good one leaves
    // no trace in the Party.
    models::checkOptionalMoney(map, "totalCreditAmount");
    models::checkOptionalMoney(map, "totalSettleAmount");
    party.balance = models::optionalMoney(map, "balance").value_or(Money());
    party.amount = models::optionalMoney(map, "total");
    party.address = models::optionalText(map, "address");
    party.v = conventions::jsonText(map, "__v");
    party.gstin = models::optionalText(map, "gstin");
    return party;
}

json Party::toMap() const
{
    return json{
        {"name", orNull(name)},
        {"phoneNumber", orNull(phoneNumber)},
        {"_id", orNull(id)},
        {"type", orNull(type)},
        {"createdAt", isoText(createdAt)},
        {"modeOfPayment", orNull(modeOfPayment)},
        {"amount", orNull(amount)},
        {"total", orNull(amount)},
        {"address", orNull(address)},
        {"balance", orNull(balance)},
        {"__v", orNull(v)},
    };
}

std::vector<Party> readPartyList(const json& array)
{
    return models::readEach<Party>(array, "parties");
}
