#pragma once
#include <QDateTime>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace conventions {

// Local date-time key text: 2024-01-05 13:45:12.345, with three more digits when the microseconds are not 000.
QString dateTimeKey(std::chrono::system_clock::time_point when);
QString dateTimeKeyNow();

// Invoice number of an order made at local time `when`: day, month, year, hour (0-23), minute, second,
// two digits each but the year, no separators (5 January 2024, 13:45:12 gives 05012024134512).
QString invoiceNumber(const QDateTime& when);

// LDML pattern ("dd MMM, yyyy", "hh:mm a") in English, in the zone of `when` (local or UTC).
QString formatDate(const QDateTime& when, const QString& ldmlPattern);

// LDML skeleton ("jm" gives "5:08 PM") in English, in the zone of `when`.
QString formatSkeleton(const QDateTime& when, const QString& skeleton);

// ISO 8601 text from the web service; nothing when the text is not a date-time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// One LDML pattern in English, made once for many date-times (the dates of a long list). It writes
// the moment on the shop's clock: this machine's zone, whatever zone the date-time was read in.
class ShopClockFormat {
public:
    explicit ShopClockFormat(const QString& ldmlPattern);
    ~ShopClockFormat();
    ShopClockFormat(const ShopClockFormat&) = delete;
    ShopClockFormat& operator=(const ShopClockFormat&) = delete;

    QString format(const QDateTime& when) const;

private:
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};

} // namespace conventions
