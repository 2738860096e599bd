/*
 * Helpers for queued orders: the state's label, the growing retry pause and the count of unsent
 * units, none of which touch the disk.
 */
#include "stores/outbox_rules.h"

#include <algorithm>

// OutboxStore keeps this text in its rows; rewording "Refused" would make refused rows already
// kept read back as waiting.
QString stateText(OutboxState state)
{
    return state == OutboxState::refused ? QStringLiteral("Refused") : QStringLiteral("Waiting");
}

std::chrono::milliseconds Backoff::next()
{
    const std::chrono::milliseconds pause = m_next;
    // With the defaults the pauses run 2, 4, 8, 16, 20, 20 s.
    m_next = std::min(m_next * 2, m_longest);
    return pause;
}

qint64 waitingUnits(const std::vector<OutboxEntry>& entries, const QString& productId)
{
    qint64 units = 0;
    for (const OutboxEntry& entry : entries) {
        if (entry.kind != OrderType::sale || entry.state != OutboxState::waiting)
            continue;
        const auto lines = entry.body.find("orderItems");
        if (lines == entry.body.end() || !lines->is_array())
            continue;
        for (const models::json& line : *lines)
            if (line.value("product", models::json()).is_string()
                && QString::fromStdString(line["product"].get<std::string>()) == productId)
                units += line.value("quantity", 0);
    }
    return units;
}
