#pragma once

class QWidget;

// For the cold-start benchmark: when KESTROVA_LAUNCHED_AT_NS holds the launcher's CLOCK_REALTIME
// in nanoseconds, prints "first frame after N ms" once `window` first paints, then quits.
void watchFirstFrame(QWidget* window);
