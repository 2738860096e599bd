/*
 * Opens a dialog without blocking and suspends the coroutine until its finished signal.
 */
#include "controls/run_dialog.h"

#include <QDialog>
#include <qcoro/qcorosignal.h>

QCoro::Task<int> runDialog(QDialog* dialog)
{
    dialog->open();
    co_return co_await qCoro(dialog, &QDialog::finished);
}
