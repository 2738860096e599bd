#pragma once
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <vector>

// Rewrites an edit: takes the text before and after it, returns the text to keep.
using InputFormatter = std::function<QString(const QString& before, const QString& after)>;

namespace formatters {

// Cuts the text at `count` characters; a full field refuses more.
InputFormatter maxLength(qsizetype count);
// Keeps only the parts of the text that match `pattern`.
InputFormatter allow(const QRegularExpression& pattern);
// Removes the parts of the text that match `pattern`.
InputFormatter deny(const QRegularExpression& pattern);
// Keeps the digits 0-9 only.
InputFormatter digitsOnly();

// Runs the formatters in order, each on the previous one's result.
QString apply(const std::vector<InputFormatter>& chain, const QString& before, QString after);

} // namespace formatters
