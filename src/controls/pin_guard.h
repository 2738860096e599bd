#pragma once
#include <QWidget>
#include <qcoro/qcorotask.h>

class TextController;

enum class PinGuardResult { proceed, refused, dropped };

// Asks "/pinstatus": off -> proceed. On -> the PIN dialog over `parent` on the screen's `entry`:
// accepted -> proceed, refused -> refused, closed by its icon or a failed request -> dropped.
QCoro::Task<PinGuardResult> runPinGuard(QWidget* parent, TextController& entry);
