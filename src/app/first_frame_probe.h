#pragma once

class QWidget;

// For the cold-start benchmark: when KESTROVA_LAUNCHED_AT_NS holds the launcher's CLOCK_REALTIME
// in nanoseconds, prints "first frame after N ms, M MB" once any widget of the application first
// paints (a splash over `window` counts), with the resident memory then, and quits.
void watchFirstFrame(QWidget* window);
