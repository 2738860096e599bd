#pragma once
#include <QFile>
#include <malloc.h>
#include <string>

// The memory the process holds (VmRSS), in kilobytes; -1 where the system does not tell.
inline long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The memory the program's allocations hold at the moment, in kilobytes: unlike VmRSS it drops as soon
// as something is freed, so it tells what one structure holds.
inline long heapInUseKilobytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

// The system's load averages over 1, 5 and 15 minutes, as the kernel writes them: a figure taken on a
// busy machine says so beside it.
inline std::string loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readLine().toStdString() : std::string("unknown\n");
}
