/*
 * Checks the typed PIN with the service, then deletes it, and reports the outcome in a snack bar.
 * act() runs as one coroutine that stops at the first step to fail. Text that yields no number, or
 * a failed deletion, leaves the dialog uncompleted, while a refused PIN completes it as closed and
 * a deleted one as accepted.
 */
#include "controls/delete_pin_dialog.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/text_controller.h"
#include "services/api_v1/reply.h"
#include "services/pin_service.h"

DeletePinDialog::DeletePinDialog(QWidget* parent, TextController& entry)
    : PinDialog(parent, entry, {.actionTitle = QStringLiteral("Delete"), .closable = false})
{}

QCoro::Task<> DeletePinDialog::act()
{
    const auto& notices = locator.get<GlobalServices>();
    const std::optional<qint64> pin = pinNumber(entry() ? entry()->text() : QString());
    if (!pin) {
        notices.errorSnackBar(QStringLiteral("Invalid pin"));
        co_return;
    }
    PinService pins;
    const bool accepted = co_await tasks::whileAlive(this, pins.verifyPin(*pin));
    if (!accepted) {
        notices.errorSnackBar(QStringLiteral("Incorrect pin"));
        complete(PinDialogOutcome::closed);
        // entry() can be null, so it is tested again after the wait instead of relying on the test
        // made before it.
        if (entry())
            entry()->setText(QString());
        co_return;
    }
    try {
        co_await tasks::whileAlive(this, pins.deletePin(*pin));
    } catch (const std::exception& failure) {
        qCWarning(lcUi) << "PIN not deleted:" << failure.what();
        if (!api::announced(failure)) // a failed request has shown its one notice
            notices.errorSnackBar(QStringLiteral("pin is not deleted"));
        co_return;
    }
    notices.snackBar(QStringLiteral("Pin lock has deleted."));
    if (entry())
        entry()->setText(QString());
    complete(PinDialogOutcome::accepted);
}

#include "moc_delete_pin_dialog.cpp"
