/*
 * Turns moments into text and ISO text back into moments. Patterned output runs through ICU with
 * the US English locale, whatever the system's language: a pattern, given or derived from a
 * skeleton, becomes a formatter, and formatWith applies it. An unusable pattern travels as a null
 * formatter and ends as an empty string, not an error. Keys and invoice numbers use Qt and plain
 * arithmetic instead.
 */
#include "conventions/date_text.h"

#include <QTimeZone>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace conventions {
namespace {

icu::UnicodeString toIcu(const QString& text)
{
    // Both string types hold UTF-16, so the code units are copied as they are, with the length
    // counted in units.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// A formatter of `pattern` in English, in UTC or in the local zone; null when the pattern is unusable.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const icu::UnicodeString& pattern, bool utc)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, icu::Locale::getUS(), status);
    if (U_FAILURE(status))
        return nullptr;
    // adoptTimeZone takes ownership of the zone, so the raw pointer needs no delete.
    if (utc)
        format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    else
        format->adoptTimeZone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(QTimeZone::systemTimeZoneId()))));
    return format;
}

QString formatWith(const icu::SimpleDateFormat* format, const QDateTime& when)
{
    if (!format)
        return {};
    icu::UnicodeString out;
    format->format(static_cast<UDate>(when.toMSecsSinceEpoch()), out);
    // Recent CLDR puts a narrow no-break space before AM/PM; print a plain space as receipts expect.
    return fromIcu(out).replace(QChar(0x202F), QChar(' '));
}

// Formats in the zone `when` carries: UTC stays UTC, everything else is the local zone.
QString formatWithPattern(const QDateTime& when, const icu::UnicodeString& pattern)
{
    return formatWith(makeFormat(pattern, when.timeSpec() == Qt::UTC).get(), when);
}

} // namespace

QString dateTimeKey(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(when.time_since_epoch()).count();
    // Rounds down, not towards zero, so that microPart stays within 0 to 999 before 1970 too:
    // -1500 microseconds give -2 milliseconds and a rest of 500.
    const auto millis = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    const int microPart = static_cast<int>(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The fraction has three digits, or six when microseconds remain: 7 left over appends "007".
    if (microPart != 0)
        text += QStringLiteral("%1").arg(microPart, 3, 10, QChar('0'));
    return text;
}

QString dateTimeKeyNow()
{
    return dateTimeKey(std::chrono::system_clock::now());
}

QString invoiceNumber(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const QDate day = local.date();
    const QTime time = local.time();
    // Day, month, year, then the time, in local time: 5 March 2024 at 14:07:09 gives
    // "05032024140709".
    return QString::asprintf("%02d%02d%d%02d%02d%02d", day.day(), day.month(), day.year(), time.hour(), time.minute(),
                             time.second());
}

QString formatDate(const QDateTime& when, const QString& ldmlPattern)
{
    return formatWithPattern(when, toIcu(ldmlPattern));
}

QString formatSkeleton(const QDateTime& when, const QString& skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale::getUS(), status));
    if (U_FAILURE(status))
        return {};
    // A skeleton only names the wanted fields; the generator chooses their order and punctuation
    // for the locale.
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    if (U_FAILURE(status))
        return {};
    return formatWithPattern(when, pattern);
}

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    // The form with milliseconds is tried first, then plain ISO; text that fits neither gives
    // nullopt.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// The formatter is built once and reused, unlike in formatDate, which builds one per call. It
// keeps the local zone found at construction and shows UTC moments in that zone too.
ShopClockFormat::ShopClockFormat(const QString& ldmlPattern) : m_format(makeFormat(toIcu(ldmlPattern), false))
{}

ShopClockFormat::~ShopClockFormat() = default;

QString ShopClockFormat::format(const QDateTime& when) const
{
    // formatWith checks only the formatter, so an invalid moment is turned into empty text here.
    return when.isValid() ? formatWith(m_format.get(), when) : QString();
}

} // namespace conventions
