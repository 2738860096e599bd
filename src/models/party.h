#pragma once
#include "models/json_reader.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A customer or supplier as the web service returns it, and the body of a credit entry.
struct Party {
    std::optional<QString> name;
    std::optional<QString> phoneNumber; // the text form of any JSON value; "null" when read without one
    std::optional<QString> id;
    std::optional<QString> type; // "customer" or "supplier"
    std::optional<QDateTime> createdAt;
    std::optional<Money> amount; // read from "total"
    std::optional<Money> balance; // read as 0 when absent; negative is an advance
    std::optional<QString> address;
    std::optional<QString> v; // the text form of "__v"; "null" when read without one
    std::optional<QString> modeOfPayment; // "Settle" or "Credit" on a credit entry; never read
    std::optional<QString> gstin; // as the owner typed it, right or not; none when the party has none

    Money balanceOrZero() const { return balance.value_or(Money()); }

    // Throws models::ReadError on a wrong type, a missing or unreadable "createdAt", or a
    // "totalCreditAmount"/"totalSettleAmount" that is not an amount.
    static Party fromMap(const models::json& map);
    // Eleven keys; null for an absent field, "amount" under both "amount" and "total". The GSTIN is not
    // part of a credit entry.
    models::json toMap() const;
};

// Every element of a party array, in order; the first broken element fails the whole read.
std::vector<Party> readPartyList(const models::json& array);
