/*
 * Reduces the PIN guard's result to yes or no, and shows a notice only when the PIN was refused.
 */
#include "controls/pin_check.h"

#include "common/global_services.h"
#include "common/locator.h"
#include "controls/pin_guard.h"

QCoro::Task<bool> passPinCheck(QWidget* parent, TextController& entry)
{
    const PinGuardResult result = co_await runPinGuard(parent, entry);
    if (result == PinGuardResult::refused)
        locator.get<GlobalServices>().errorSnackBar(QStringLiteral("Incorrect pin"));
    co_return result == PinGuardResult::proceed;
}
