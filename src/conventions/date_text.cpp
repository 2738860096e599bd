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
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Recent CLDR puts a narrow no-break space before AM/PM; print a plain space as receipts expect.
QString withPlainSpaces(const icu::UnicodeString& text)
{
    return fromIcu(text).replace(QChar(0x202F), QChar(' '));
}

// Formats in the zone `when` carries: UTC stays UTC, everything else is the local zone.
QString formatWithPattern(const QDateTime& when, const icu::UnicodeString& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(pattern, icu::Locale::getUS(), status);
    if (U_FAILURE(status))
        return {};
    if (when.timeSpec() == Qt::UTC)
        format.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    else
        format.adoptTimeZone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(QTimeZone::systemTimeZoneId()))));
    icu::UnicodeString out;
    format.format(static_cast<UDate>(when.toMSecsSinceEpoch()), out);
    return withPlainSpaces(out);
}

} // namespace

QString dateTimeKey(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(when.time_since_epoch()).count();
    const auto millis = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    const int microPart = static_cast<int>(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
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
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    if (U_FAILURE(status))
        return {};
    return formatWithPattern(when, pattern);
}

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

WrittenDateFormat::WrittenDateFormat(const QString& ldmlPattern)
{
    UErrorCode status = U_ZERO_ERROR;
    m_format = std::make_unique<icu::SimpleDateFormat>(toIcu(ldmlPattern), icu::Locale::getUS(), status);
    if (U_FAILURE(status))
        m_format.reset();
    else
        m_format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
}

WrittenDateFormat::~WrittenDateFormat() = default;

QString WrittenDateFormat::format(const QDateTime& when) const
{
    if (!m_format || !when.isValid())
        return {};
    // The fields as held, read as if they were UTC, then written in UTC: the clock as written.
    const QDateTime fields(when.date(), when.time(), Qt::UTC);
    icu::UnicodeString out;
    m_format->format(static_cast<UDate>(fields.toMSecsSinceEpoch()), out);
    return withPlainSpaces(out);
}

} // namespace conventions
