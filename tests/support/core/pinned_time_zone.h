#pragma once
#include <QByteArray>
#include <ctime>

// Runs the process in the time zone `zone` (a TZ value such as "Asia/Kolkata") for as long as it lives.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone) : m_before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~PinnedTimeZone()
    {
        if (m_before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_before);
        tzset();
    }
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

private:
    QByteArray m_before;
};
