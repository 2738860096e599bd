/*
 * Exercises the PIN lock against a ShopServer, first through PinService alone and then through
 * runPinGuard and its dialog. The fixture signs in and shows a screen; guard() starts the task,
 * lets a callback play the user and then waits for the outcome. That outcome is proceed, refused
 * or dropped.
 */
#include "controls/pin_guard.h"
#include "controls/text_controller.h"
#include "services/api_v1/api_v1_service.h"
#include "services/pin_service.h"
#include "support/core/await_task.h"
#include "support/core/shop_server.h"
#include "support/ui/pin_dialog_driver.h"

#include <gtest/gtest.h>

namespace {

class PinLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.signIn();
        screen.show();
    }

    // Runs the guard while `user` plays the dialog; returns the guard's result.
    PinGuardResult guard(const std::function<void()>& user)
    {
        // The task is created before user() plays and awaited after it: awaiting first would wait
        // on a dialog that nobody answers.
        auto task = runPinGuard(&screen, entry);
        user();
        return awaitTask(std::move(task));
    }

    ShopServer server;
    TestWindow window;
    QWidget screen;
    TextController entry;
};

} // namespace

TEST_F(PinLock, SetVerifyChangeAndDeleteKeepTheLeadingZeroRule)
{
    PinService pins;
    EXPECT_FALSE(awaitTask(pins.pinStatus()));

    awaitTask(pins.setPin(*pinNumber("012345")));
    EXPECT_TRUE(awaitTask(pins.pinStatus()));
    // A PIN is compared as a number, so "012345" and 12345 are the same PIN, while 123450 is a
    // different value.
    EXPECT_TRUE(awaitTask(pins.verifyPin(12345)));
    EXPECT_FALSE(awaitTask(pins.verifyPin(123450)));

    // A wrong old PIN is refused by the web service, with its notice, and changes nothing.
    EXPECT_THROW(awaitTask(pins.changePin(999999, 654321)), api::RequestFailure);
    ASSERT_FALSE(window.notices().empty());
    EXPECT_EQ(window.notices().back().first, NoticeKind::error);

    awaitTask(pins.changePin(12345, 654321));
    EXPECT_TRUE(awaitTask(pins.verifyPin(654321)));
    EXPECT_FALSE(awaitTask(pins.verifyPin(12345)));

    awaitTask(pins.deletePin(654321));
    EXPECT_FALSE(awaitTask(pins.pinStatus()));
}

TEST_F(PinLock, GuardProceedsWithoutDialogWhileTheLockIsOff)
{
    EXPECT_EQ(guard([] {}), PinGuardResult::proceed);
    EXPECT_EQ(findWindow<QDialog>("pinDialog"), nullptr);
}

TEST_F(PinLock, GuardWithTheLockOnAsksEveryTimeAndClearsTheEntry)
{
    awaitTask(PinService().setPin(246810));

    EXPECT_EQ(guard([] { ASSERT_TRUE(enterPinInDialog("246810")); }), PinGuardResult::proceed);
    EXPECT_EQ(entry.text(), "");
    EXPECT_EQ(guard([] { ASSERT_TRUE(enterPinInDialog("111111")); }), PinGuardResult::refused);
    EXPECT_EQ(entry.text(), "");
    EXPECT_EQ(guard([] { ASSERT_TRUE(closePinDialog()); }), PinGuardResult::dropped);
    // The result may arrive before the dialog is gone, so its removal is waited for.
    TestWindow::waitUntil([] { return findWindow<QDialog>("pinDialog") == nullptr; });
    EXPECT_EQ(findWindow<QDialog>("pinDialog"), nullptr);
}

TEST_F(PinLock, GuardDropsTheActionWhenTheLockCannotBeAsked)
{
    ApiV1Service().getCookieJar()->deleteAll(); // signed out: "/pinstatus" is refused
    EXPECT_EQ(guard([] {}), PinGuardResult::dropped);
    EXPECT_EQ(findWindow<QDialog>("pinDialog"), nullptr);
    // The refused status request accounts for the single notice; the guard adds none of its own.
    EXPECT_EQ(window.notices().size(), 1u);
}
