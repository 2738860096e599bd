#pragma once
#include "common/state_holder.h"
#include "models/kot_model.h"

#include <vector>

// The kitchen ticket entries of every bill of the run, in the order they were added. Entries are
// matched by (orderId, name); printed entries are never merged into or changed again.
class KotCubit : public StateHolder<std::vector<KotRef>> {
public:
    KotCubit() : StateHolder({}) {}

    // Adds each entry's units to the bill's unprinted entry of that name, or appends the entry itself.
    void insertKot(const std::vector<KotRef>& entries);
    // Takes one unit off the first unprinted entry of the bill and name; removes it at its last unit.
    void deleteKot(const QString& orderId, const QString& name);
    // Records of every unprinted entry, in list order.
    std::vector<nlohmann::ordered_json> getKot() const;
    // Marks every entry of the bill printed.
    void updateKot(const QString& orderId);
    // Marks printed what a printed ticket held ({"orderId", "name", "qty"} records): the open entry of
    // each, whole, or the ticket's units of it when units were added since.
    void markPrinted(const std::vector<nlohmann::ordered_json>& ticket);
    // Puts back the entries kept on disk (or none), replacing the list.
    void restore(std::vector<KotRef> entries) { publish(std::move(entries)); }
};
