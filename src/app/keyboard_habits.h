#pragma once

class QApplication;

// Desktop keyboard habits for every window of the run: Enter on a focused button that is
// not a check box or a switch presses it (Qt leaves that to Space outside dialogs), unless the
// Enter ends a barcode scanner's burst (app/scan_watcher.h), which the watcher installed here tells.
void installKeyboardHabits(QApplication& app);
