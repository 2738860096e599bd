#include "controls/pin_guard.h"

#include "controls/pin_dialog.h"
#include "services/set_or_change_pin_service.h"

#include <QDebug>
#include <QPointer>

QCoro::Task<PinGuardResult> runPinGuard(QWidget* parent, TextController& entry)
{
    QPointer<QWidget> owner(parent);
    bool locked = false;
    try {
        locked = co_await PinService().pinStatus();
    } catch (const std::exception& failure) {
        qDebug() << "PIN status unknown, action dropped:" << failure.what();
        co_return PinGuardResult::dropped;
    }
    if (!locked)
        co_return PinGuardResult::proceed;
    if (!owner)
        co_return PinGuardResult::dropped;
    const std::optional<bool> accepted = co_await PinDialog::ask(parent, entry);
    if (!accepted)
        co_return PinGuardResult::dropped;
    co_return *accepted ? PinGuardResult::proceed : PinGuardResult::refused;
}
