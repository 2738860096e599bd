#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// The GSTIN, a buyer's or supplier's GST number: 15 capital letters and digits, a state code
// first and a base-36 check character last. A wrong one is kept as typed; these say what is wrong.
namespace gstin {

// The most a GSTIN box takes: the web service keeps no longer text.
inline constexpr int boxLength = 20;

// The check character of the first 14 characters (capital letters and digits).
QChar checkCharacter(QStringView first14);

// What is wrong with `text` as a GSTIN, in the shop owner's words; nothing when it is one.
std::optional<QString> problemOf(const QString& text);

// The note under a GSTIN box: "Check the GSTIN: " and the problem of the text as it will be kept
// (blanks at either end dropped); nothing for an empty box or a right GSTIN.
std::optional<QString> noteFor(const QString& typed);

// The state code a typed GSTIN names when it looks like one: 15 characters beginning with a state
// code (a mistyped character further on does not change the state).
std::optional<QString> stateOf(const QString& typed);

} // namespace gstin
