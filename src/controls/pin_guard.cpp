/*
 * Awaits the PIN status, then the dialog if a PIN is set, and turns a failed request or a closed
 * dialog into dropped.
 */
#include "controls/pin_guard.h"

#include "app/owned_task.h"
#include "controls/pin_dialog.h"
#include "services/pin_service.h"

QCoro::Task<PinGuardResult> runPinGuard(QWidget* parent, TextController& entry)
{
    bool locked = false;
    try {
        locked = co_await tasks::whileAlive(parent, PinService().pinStatus());
    } catch (const std::exception& failure) {
        qCWarning(lcUi) << "PIN status unknown, action dropped:" << failure.what(); // the request showed its notice
        co_return PinGuardResult::dropped;
    }
    if (!locked)
        co_return PinGuardResult::proceed;
    // Three outcomes: no value means closed without an answer, which differs from false, a refused
    // PIN.
    const std::optional<bool> accepted = co_await PinDialog::ask(parent, entry);
    if (!accepted)
        co_return PinGuardResult::dropped;
    co_return *accepted ? PinGuardResult::proceed : PinGuardResult::refused;
}
