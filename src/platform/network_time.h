#pragma once
#include <QDateTime>
#include <qcoro/qcorotask.h>

// The current local time, corrected by a time server when one answers.
class NetworkTime {
public:
    virtual ~NetworkTime() = default;
    // Never fails: without an answer in time it is the local clock.
    virtual QCoro::Task<QDateTime> now() = 0;
};

// The network time registered in the service registry (tests put a recorder there), else the SNTP client,
// registered on first use.
NetworkTime& networkTime();
