#pragma once
#include "models/json_reader.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// An expense as the web service returns it.
struct Expense {
    std::optional<QString> header;
    std::optional<qint64> amount; // whole rupees
    std::optional<QString> description;
    std::optional<QString> modeOfPayment;
    std::optional<QString> id;
    QDateTime createdAt; // UTC when the text ends in "Z"

    // Throws models::ReadError on a wrong type or a missing or unreadable "createdAt".
    static Expense fromMap(const models::json& map);
};

// Every element of an expense array, in order; the first broken element fails the whole read.
std::vector<Expense> readExpenseList(const models::json& array);
