// Time as the records carry it: milliseconds since the epoch and their ISO 8601 texts.
#include "api.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>

namespace kestrova {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// `out` needs room for kIsoTimeMaxChars + 1 bytes; the result is the length without the closing
// zero byte.
qsizetype isoTimeChars(qint64 ms, char* out)
{
    // Civil date from days since 1970-01-01 (proleptic Gregorian), written by hand: this runs
    // for every record of every reply.
    qint64 days = ms >= 0 ? ms / 86'400'000 : (ms - 86'399'999) / 86'400'000;
    // The division above rounds down, so this is never negative: ms = -1 gives days = -1 and rest
    // = 86'399'999, the last millisecond of 1969-12-31.
    qint64 rest = ms - days * 86'400'000;
    // Counts from 0000-03-01 instead, so that a leap day falls at the end of its year. For ms = 0:
    // era 4, doe 135'080, yoe 369, doy 306, mp 10, hence day 1, month 1 and year 369 + 1600 + 1 =
    // 1970.
    days += 719'468;
    const qint64 era = (days >= 0 ? days : days - 146'096) / 146'097;
    const qint64 doe = days - era * 146'097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yoe + era * 400 + (month <= 2);
    const int milli = int(rest % 1000);
    rest /= 1000;
    if (year >= 0 && year <= 9999) { // every date a shop writes: digits placed by hand
        auto digits = [&out](int at, qint64 value, int count) {
            for (int i = count - 1; i >= 0; --i, value /= 10)
                out[at + i] = char('0' + value % 10);
        };
        std::memcpy(out, "0000-00-00T00:00:00.000Z", 25);
        digits(0, year, 4);
        digits(5, month, 2);
        digits(8, day, 2);
        digits(11, rest / 3600, 2);
        digits(14, rest / 60 % 60, 2);
        digits(17, rest % 60, 2);
        digits(20, milli, 3);
        return 24;
    }
    const int length = std::snprintf(out, kIsoTimeMaxChars + 1, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ",
                                     static_cast<long long>(year), month, day, int(rest / 3600), int(rest / 60 % 60),
                                     int(rest % 60), milli);
    // snprintf returns the length the whole text would need, even when it had to cut it.
    return std::min<qsizetype>(length, kIsoTimeMaxChars);
}

QString isoTime(qint64 ms)
{
    char out[kIsoTimeMaxChars + 1];
    return QString::fromLatin1(out, isoTimeChars(ms, out));
}

std::optional<qint64> parseTime(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?(Z|[+-]\d{2}:?\d{2})?)?$)"));
    if (text.size() > 40 || !shape.match(text).hasMatch())
        return std::nullopt;
    QString t = text;
    t.replace(u' ', u'T');
    // Qt reads at most milliseconds: cut longer fractions.
    static const QRegularExpression fraction(QStringLiteral(R"(\.(\d{3})\d+)"));
    // Cut, not rounded: ".1239" becomes ".123".
    t.replace(fraction, QStringLiteral(".\\1"));
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    // Text of the right shape that is no real date, such as 2024-02-30, ends here.
    if (!dt.isValid())
        return std::nullopt;
    // Text without Z or an offset is read in the server's local time zone.
    return dt.toMSecsSinceEpoch();
}

} // namespace kestrova
