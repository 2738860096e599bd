#pragma once
#include <QWidget>
#include <qcoro/qcorotask.h>

class TextController;

// The PIN check before an edit or a delete: true when the lock is off or the PIN was confirmed.
// A refused PIN shows the error notice "Incorrect pin"; a dialog closed by its icon says nothing.
QCoro::Task<bool> passPinCheck(QWidget* parent, TextController& entry);
