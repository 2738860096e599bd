#pragma once
#include <qcoro/qcorotask.h>

class QDialog;

// Opens `dialog` (window-modal) and completes with its result code once it is done.
// Never completes when the dialog is destroyed before it finishes.
QCoro::Task<int> runDialog(QDialog* dialog);
