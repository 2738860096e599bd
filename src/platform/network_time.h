#pragma once
#include <QDateTime>
#include <memory>
#include <qcoro/qcorotask.h>

// The current local time, corrected by a time server when one answers.
class NetworkTime {
public:
    virtual ~NetworkTime() = default;
    // Never fails: without an answer in time it is the local clock.
    virtual QCoro::Task<QDateTime> now() = 0;

    // The SNTP client (`locator.get<NetworkTime>()`) unless tests put a recorder there.
    static std::unique_ptr<NetworkTime> createDefault();
};
