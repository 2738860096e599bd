#pragma once
#include "models/json_reader.h"

#include <QString>
#include <chrono>
#include <optional>

// The expense being created or edited; every field may be absent.
struct ExpenseFormInput {
    std::optional<QString> header;
    std::optional<QString> amount; // as typed
    std::optional<QString> description;
    std::optional<QString> modeOfPayment;
    std::optional<QString> id; // absent for a new expense
    std::optional<std::chrono::system_clock::time_point> createdAt;

    // The "expense" object of the single-expense reply; "createdAt" is not read.
    static ExpenseFormInput fromMap(const models::json& map);
    // The body of create and update: all six keys, null for an absent field, "amount" as a text.
    models::json toMap() const;
};
