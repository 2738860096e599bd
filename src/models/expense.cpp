/*
 * Reads expenses from the web service's JSON: readExpenseList checks the array, then passes each
 * element to Expense::fromMap.
 */
#include "models/expense.h"

#include <nlohmann/json.hpp>

using namespace models;

Expense Expense::fromMap(const json& map)
{
    // The value is checked but not kept in the Expense.
    checkOptionalInt(map, "__v");
    return Expense{
        .header = optionalText(map, "header"),
        .amount = optionalInt(map, "amount"),
        .description = optionalText(map, "description"),
        .modeOfPayment = optionalText(map, "modeOfPayment"),
        .id = optionalText(map, "_id"),
        .createdAt = requireDateTime(map, "createdAt"),
    };
}

std::vector<Expense> readExpenseList(const json& array)
{
    if (!array.is_array())
        throw ReadError("expected an array of expenses");
    // The list is returned only when complete, so a ReadError leaves the caller no partial result.
    std::vector<Expense> expenses;
    expenses.reserve(array.size());
    for (const json& element : array)
        expenses.push_back(Expense::fromMap(requireObject(element, "an expense")));
    return expenses;
}
