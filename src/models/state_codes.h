#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The states and union territories of India by their two-digit GST codes: the place of supply of
// a sale, and the first two characters of every GSTIN.
namespace state_codes {

struct State {
    QString code; // "01" to "38", or "97"
    QString name;
};

// Every code, in the order of the codes.
const std::vector<State>& all();

// True for "01" to "38" and "97".
bool isStateCode(const QString& code);

// A state as a drop-down shows it: "27 - Maharashtra"; empty for a text that is no state code.
QString entryOf(const QString& code);
// Every state as a drop-down entry, in the order of the codes.
QStringList entries();
// The code at the start of a drop-down entry; nothing for an entry that names no state.
std::optional<QString> codeOfEntry(const QString& entry);

} // namespace state_codes
