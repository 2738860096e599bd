#pragma once
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The signed-in shop owner and business, as "/login" and "/me" return it.
struct User {
    std::optional<QString> email;
    nlohmann::ordered_json address; // any JSON value; null when absent
    std::optional<QString> businessName;
    std::optional<qint64> phoneNumber;
    std::optional<QString> taxFile;
    std::optional<QString> gstIN; // the text form of "GstIN"; absent when missing or null
    std::optional<QString> stateCode; // the shop's state, two digits; absent when the shop has none

    // The full reading; throws models::ReadError on a wrong type or a missing "createdAt"/"updatedAt".
    static User fromMap(const nlohmann::ordered_json& map);
    // The short reading of the user inside an order: only "taxFile" is kept.
    static User fromMMap(const nlohmann::ordered_json& map);
};
