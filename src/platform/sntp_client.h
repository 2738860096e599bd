#pragma once
#include "platform/network_time.h"

#include <QByteArray>
#include <chrono>
#include <optional>

// SNTP over UDP: one 48-byte request to the server of settings::timeServer(), and the clock offset from
// the four timestamps of its reply. Waits at most `wait` in all (name look-up included).
class SntpClient : public NetworkTime {
public:
    explicit SntpClient(std::chrono::milliseconds wait = std::chrono::milliseconds(1500)) : m_wait(wait) {}

    // How far the local clock is behind the server's; nothing when no valid reply came in time.
    QCoro::Task<std::optional<std::chrono::microseconds>> measureOffset();
    QCoro::Task<QDateTime> now() override;

private:
    std::chrono::milliseconds m_wait;
};

namespace sntp {

using Microseconds = std::chrono::microseconds; // since the Unix epoch

// A client request whose transmit timestamp is `sent`.
QByteArray request(Microseconds sent);
// The offset told by `reply` to the request sent at `sent` and received at `received`; nothing when
// the reply is not a valid server answer to that request.
std::optional<std::chrono::microseconds> offsetOf(const QByteArray& reply, Microseconds sent, Microseconds received);

// An NTP timestamp (seconds since 1900 and a 32-bit fraction, big-endian) and back.
QByteArray timestamp(Microseconds since1970);
Microseconds fromTimestamp(const QByteArray& eightBytes);

} // namespace sntp
