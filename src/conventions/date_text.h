#pragma once
#include <QDateTime>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace conventions {

// Local date-time key text: 2024-01-05 13:45:12.345, with three more digits when the microseconds are not 000.
QString dateTimeKey(std::chrono::system_clock::time_point when);
QString dateTimeKeyNow();

// LDML pattern ("dd MMM, yyyy", "hh:mm a") in English, in the zone of `when` (local or UTC).
QString formatDate(const QDateTime& when, const QString& ldmlPattern);

// An LDML pattern read once and formatted many times (the dates of a long list); as formatDate.
class DatePattern {
public:
    explicit DatePattern(const QString& ldmlPattern);
    ~DatePattern();
    QString format(const QDateTime& when) const;

private:
    struct Formats;
    std::unique_ptr<Formats> m_formats;
};

// LDML skeleton ("jm" gives "5:08 PM") in English, in the zone of `when`.
QString formatSkeleton(const QDateTime& when, const QString& skeleton);

// ISO 8601 text from the web service; nothing when the text is not a date-time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

} // namespace conventions
