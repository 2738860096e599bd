/*
 * Converts an expense between the web service's JSON and the form's optional fields. Loading turns
 * amount, description, mode of payment and id into text whatever their JSON type, and saving sends
 * those texts back with null for absent ones. The id is read from "_id" but written as "id".
 */
#include "models/input/expense_form_input.h"

#include "conventions/date_text.h"
#include "conventions/json_text.h"
#include "models/json_writer.h"

#include <nlohmann/json.hpp>

using models::json;
using models::orNull;

namespace {

// The text form of map[key]; absent when the key is missing or null.
std::optional<QString> textForm(const json& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end() || found->is_null())
        return std::nullopt;
    return conventions::jsonText(*found);
}

// Local ISO 8601 without a zone: 2024-01-05T13:45:12.345, with three more digits for microseconds.
QString isoLocal(std::chrono::system_clock::time_point when)
{
    QString text = conventions::dateTimeKey(when);
    // The date "2024-01-05" fills indexes 0 to 9, so index 10 is the separator that ISO 8601 wants
    // as "T".
    text[10] = QChar('T');
    return text;
}

} // namespace

ExpenseFormInput ExpenseFormInput::fromMap(const json& map)
{
    // Throws ReadError for anything but an object. "header" is read strictly and throws on a
    // number, while "amount" takes 250 or "250" alike.
    models::requireObject(map, "the expense");
    return ExpenseFormInput{
        .header = models::optionalText(map, "header"),
        .amount = textForm(map, "amount"),
        .description = textForm(map, "description"),
        .modeOfPayment = textForm(map, "modeOfPayment"),
        .id = textForm(map, "_id"),
        .createdAt = std::nullopt,
    };
}

json ExpenseFormInput::toMap() const
{
    return json{
        {"header", orNull(header)},
        {"description", orNull(description)},
        {"modeOfPayment", orNull(modeOfPayment)},
        {"amount", orNull(amount)},
        {"id", orNull(id)},
        {"createdAt", createdAt ? json(isoLocal(*createdAt).toStdString()) : json(nullptr)},
    };
}
