#pragma once
#include "controls/keyboard_kind.h"
#include <QString>

class QLineEdit;
class QWidget;

// The one-line box of the text controls: the hint inside while empty, the label (else the hint)
// as accessible name, the keyboard kind as input-method hints, and Return moving to the next field.
QLineEdit* makeLineBox(QWidget* parent, const QString& label, const QString& hint, KeyboardKind keyboard);
