#pragma once
#include <QColor>

class QApplication;

// Where the keyboard is, shown in every window of the run: a ring of two bands, dark outside and light
// inside, so that one of them stands out (at least 4.5 : 1) on any background. It surrounds the focused
// widget, or the current item of a focused list or table, around the part of it that shows, just outside
// it where the window and the scrolled areas around leave room. It follows focus, moves, resizes and
// scrolling, and lets the mouse through. Popups (drop-down lists, menus) mark their highlighted entry
// themselves and get none.
namespace focus_ring {
inline constexpr int bandWidth = 2;
inline const QColor darkBand = QColor(Qt::black);
inline const QColor lightBand = QColor(Qt::white);
} // namespace focus_ring

void installFocusRing(QApplication& app);
