/*
 * Gathers characters into a burst and times each new character, and the closing Enter, against the
 * last character; any other key except a lone modifier drops the burst.
 */
#include "platform/scan_burst.h"

#include <utility>

std::optional<QString> ScanBurst::feed(const KeyStroke& stroke)
{
    switch (stroke.kind) {
    case KeyStroke::Kind::modifier:
        return std::nullopt;
    case KeyStroke::Kind::character:
        // A late character starts a new burst with itself, so a scan right after slow typing keeps
        // its first character.
        if (!followsClosely(stroke.atMs))
            m_burst.clear();
        m_burst += stroke.text;
        m_lastAtMs = stroke.atMs;
        return std::nullopt;
    case KeyStroke::Kind::enter: {
        const bool scanned = m_burst.size() >= minLength && followsClosely(stroke.atMs);
        // Emptied on a refused Enter too, so typed text never runs into the next scan.
        const QString code = std::exchange(m_burst, QString());
        return scanned ? std::optional<QString>(code) : std::nullopt;
    }
    case KeyStroke::Kind::other:
        m_burst.clear();
        return std::nullopt;
    }
    return std::nullopt;
}

bool ScanBurst::followsClosely(qint64 atMs) const
{
    const qint64 gap = atMs - m_lastAtMs;
    return !m_burst.isEmpty() && gap >= 0 && gap <= maxGapMs;
}
