#pragma once
#include <QEvent>
#include <QKeyEvent>

// For an open overlay (a drawer, a sheet) that closes on Escape: accepts the shortcut override of
// Escape, so the key reaches the overlay instead of the window's "back" shortcut. True when claimed.
inline bool claimEscape(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
        return false;
    event->accept();
    return true;
}
