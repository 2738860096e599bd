/*
 * Reads a user out of parsed JSON at two depths: both refuse anything but an object before
 * touching a key, and the full one checks all its unkept fields before it fills the result.
 */
#include "models/user.h"

#include "conventions/json_text.h"
#include "models/json_reader.h"

User User::fromMap(const nlohmann::ordered_json& map)
{
    models::requireObject(map, "user");
    models::requireDateTime(map, "createdAt");
    models::requireDateTime(map, "updatedAt");
    // Checked although not kept: a wrong type here refuses the whole user.
    for (const char* key : {"password", "businessType", "_id"})
        models::checkOptionalText(map, key);
    models::checkOptionalInt(map, "__v");

    User user;
    user.email = models::optionalText(map, "email");
    user.address = map.value("address", nlohmann::ordered_json());
    user.businessName = models::optionalText(map, "businessName");
    user.phoneNumber = models::optionalInt(map, "phoneNumber");
    user.taxFile = models::optionalText(map, "taxFile");
    // The map is const, so the key must be known to exist before its value is read.
    if (const auto gst = map.find("GstIN"); gst != map.end() && !gst->is_null())
        user.gstIN = conventions::jsonText(*gst);
    user.stateCode = models::optionalText(map, "stateCode");
    return user;
}

User User::fromMMap(const nlohmann::ordered_json& map)
{
    models::requireObject(map, "user");
    models::checkOptionalText(map, "_id");
    User user;
    user.taxFile = models::optionalText(map, "taxFile");
    return user;
}
