/*
 * Holds the table of state codes and converts between a code and its drop-down entry. Lookups by
 * code go through one search of the table, and an entry is read back by rebuilding it from its
 * code and comparing. The text form therefore has to stay the same in entryOf and entries, or a
 * listed entry would no longer be recognised.
 */
#include "models/state_codes.h"

#include <algorithm>

namespace state_codes {

namespace {

const QString entrySeparator = QStringLiteral(" - ");

// The pointer stays usable after the return because the table is a static that is never changed;
// null means no such code. The match is on the exact text, so "7" does not find "07".
const State* stateOfCode(const QString& code)
{
    const std::vector<State>& states = all();
    const auto found = std::find_if(states.begin(), states.end(), [&](const State& state) { return state.code == code; });
    return found == states.end() ? nullptr : &*found;
}

} // namespace

// The table is built on the first call and shared by later ones, so callers get a reference and
// not a copy. Its order is the order entries gives to the drop-down.
const std::vector<State>& all()
{
    static const std::vector<State> states = {
        {QStringLiteral("01"), QStringLiteral("Jammu and Kashmir")},
        {QStringLiteral("02"), QStringLiteral("Himachal Pradesh")},
        {QStringLiteral("03"), QStringLiteral("Punjab")},
        {QStringLiteral("04"), QStringLiteral("Chandigarh")},
        {QStringLiteral("05"), QStringLiteral("Uttarakhand")},
        {QStringLiteral("06"), QStringLiteral("Haryana")},
        {QStringLiteral("07"), QStringLiteral("Delhi")},
        {QStringLiteral("08"), QStringLiteral("Rajasthan")},
        {QStringLiteral("09"), QStringLiteral("Uttar Pradesh")},
        {QStringLiteral("10"), QStringLiteral("Bihar")},
        {QStringLiteral("11"), QStringLiteral("Sikkim")},
        {QStringLiteral("12"), QStringLiteral("Arunachal Pradesh")},
        {QStringLiteral("13"), QStringLiteral("Nagaland")},
        {QStringLiteral("14"), QStringLiteral("Manipur")},
        {QStringLiteral("15"), QStringLiteral("Mizoram")},
        {QStringLiteral("16"), QStringLiteral("Tripura")},
        {QStringLiteral("17"), QStringLiteral("Meghalaya")},
        {QStringLiteral("18"), QStringLiteral("Assam")},
        {QStringLiteral("19"), QStringLiteral("West Bengal")},
        {QStringLiteral("20"), QStringLiteral("Jharkhand")},
        {QStringLiteral("21"), QStringLiteral("Odisha")},
        {QStringLiteral("22"), QStringLiteral("Chhattisgarh")},
        {QStringLiteral("23"), QStringLiteral("Madhya Pradesh")},
        {QStringLiteral("24"), QStringLiteral("Gujarat")},
        {QStringLiteral("25"), QStringLiteral("Daman and Diu")},
        {QStringLiteral("26"), QStringLiteral("Dadra and Nagar Haveli and Daman and Diu")},
        {QStringLiteral("27"), QStringLiteral("Maharashtra")},
        {QStringLiteral("28"), QStringLiteral("Andhra Pradesh (before division)")},
        {QStringLiteral("29"), QStringLiteral("Karnataka")},
        {QStringLiteral("30"), QStringLiteral("Goa")},
        {QStringLiteral("31"), QStringLiteral("Lakshadweep")},
        {QStringLiteral("32"), QStringLiteral("Kerala")},
        {QStringLiteral("33"), QStringLiteral("Tamil Nadu")},
        {QStringLiteral("34"), QStringLiteral("Puducherry")},
        {QStringLiteral("35"), QStringLiteral("Andaman and Nicobar Islands")},
        {QStringLiteral("36"), QStringLiteral("Telangana")},
        {QStringLiteral("37"), QStringLiteral("Andhra Pradesh")},
        {QStringLiteral("38"), QStringLiteral("Ladakh")},
        {QStringLiteral("97"), QStringLiteral("Other Territory")},
    };
    return states;
}

bool isStateCode(const QString& code)
{
    return stateOfCode(code) != nullptr;
}

QString entryOf(const QString& code)
{
    const State* state = stateOfCode(code);
    return state ? state->code + entrySeparator + state->name : QString();
}

QStringList entries()
{
    QStringList list;
    for (const State& state : all())
        list.push_back(state.code + entrySeparator + state.name);
    return list;
}

std::optional<QString> codeOfEntry(const QString& entry)
{
    // Without a separator, section returns the whole text, so a bare "27" passes as a code here
    // but then fails against "27 - Maharashtra".
    const QString code = entry.section(entrySeparator, 0, 0);
    // "27 - Goa" is refused because code 27 rebuilds to another name. The code test matters for an
    // empty entry: entryOf gives an empty text for an unknown code, so the comparison alone would
    // accept it.
    if (!isStateCode(code) || entry != entryOf(code))
        return std::nullopt;
    return code;
}

} // namespace state_codes
