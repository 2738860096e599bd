/*
 * Holds the kitchen entries as shared pointers; the methods that add or remove entries work on a
 * copy of the list and then publish it. That copy is shallow, so a new quantity or printed mark is
 * visible at once to every holder of the same entry, while added and removed entries show only
 * after publish(). Adding, taking off and printing a ticket match unprinted entries only, so units
 * added after printing start a new entry.
 */
#include "stores/kot_cubit.h"

#include "conventions/json_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

bool isOpenEntryOf(const KotModel& entry, const QString& orderId, const QString& name)
{
    return entry.orderId == orderId && !entry.printed() && entry.name == name;
}

} // namespace

void KotCubit::insertKot(const std::vector<KotRef>& entries)
{
    std::vector<KotRef> list = state();
    for (const KotRef& given : entries) {
        bool found = false;
        for (const KotRef& listed : list) {
            if (!isOpenEntryOf(*listed, given->orderId, given->name))
                continue;
            found = true;
            if (listed->qty > 0)
                listed->qty += given->qty;
        }
        // The caller's own object joins the list. If one call gives the same new name twice with 1
        // unit each, the second finds the first here and raises it to 2.
        if (!found)
            list.push_back(given);
    }
    publish(std::move(list));
}

void KotCubit::deleteKot(const QString& orderId, const QString& name)
{
    std::vector<KotRef> list = state();
    const auto found
        = std::find_if(list.begin(), list.end(), [&](const KotRef& e) { return isOpenEntryOf(*e, orderId, name); });
    if (found != list.end()) {
        if ((*found)->qty < 2)
            list.erase(found);
        else
            --(*found)->qty;
    }
    publish(std::move(list));
}

std::vector<nlohmann::ordered_json> KotCubit::getKot() const
{
    std::vector<nlohmann::ordered_json> records;
    for (const KotRef& entry : state())
        if (!entry->printed())
            records.push_back(entry->toMap());
    return records;
}

void KotCubit::updateKot(const QString& orderId)
{
    for (const KotRef& entry : state())
        if (entry->orderId == orderId)
            entry->isPrinted = QStringLiteral("yes");
    publish(state());
}

void KotCubit::markPrinted(const std::vector<nlohmann::ordered_json>& ticket)
{
    std::vector<KotRef> list = state();
    for (const nlohmann::ordered_json& record : ticket) {
        const QString orderId = conventions::jsonText(record, "orderId");
        const QString name = conventions::jsonText(record, "name");
        const int units = record.value("qty", 0);
        const auto open = std::find_if(list.begin(), list.end(),
                                       [&](const KotRef& entry) { return isOpenEntryOf(*entry, orderId, name); });
        if (open == list.end())
            continue;
        // The open quantity may have changed since the ticket was made. With 3 units on the ticket
        // and 2 still open, the whole entry is marked; with 5 open, it splits into a printed 3 and
        // an open 2.
        if ((*open)->qty <= units) {
            (*open)->isPrinted = QStringLiteral("yes");
            continue;
        }
        auto printed = std::make_shared<KotModel>(**open);
        printed->qty = units;
        printed->isPrinted = QStringLiteral("yes");
        (*open)->qty -= units;
        // Places the printed part just before the open rest. The insert invalidates `open`, so the
        // open quantity is lowered first.
        list.insert(open, std::move(printed));
    }
    publish(std::move(list));
}
