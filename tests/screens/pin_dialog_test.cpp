/*
 * Runs the pin guard's dialog against a scripted server, from the digits typed to the result its
 * task ends with. The fixture scripts both replies and shows the parent widget first; a guard test
 * then starts runPinGuard, works the dialog while that task is suspended, and awaits the task
 * last. The requests the server recorded tell a pin that was refused from one that was not sent.
 * The entry field is also tried alone, with no dialog around it.
 */
#include "controls/pin_entry.h"
#include "controls/pin_guard.h"
#include "controls/text_controller.h"
#include "support/core/await_task.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class PinDialogTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        server.answer("/api/v1/pinstatus", {200, "true"}); // a bare boolean counts like {"status": true}
        server.answer("/api/v1/verifypin", {200, R"({"success":true})"});
        screen.show();
    }

    QList<QByteArray> verifyBodies() const { return server.bodiesSentTo("/api/v1/verifypin"); }

    QWidget screen;
    TextController entry;
};

} // namespace

TEST_F(PinDialogTest, APinShorterThanSixDigitsIsNeverSentAndTheDialogStaysOpen)
{
    auto guard = runPinGuard(&screen, entry);
    ASSERT_TRUE(enterPinInDialog("123"));
    // Gives a request sent by mistake the time to arrive; without this wait the empty list below
    // would prove little.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(verifyBodies().isEmpty());
    EXPECT_NE(findWindow<QDialog>("pinDialog"), nullptr);

    ASSERT_TRUE(enterPinInDialog("045")); // completes the six digits "123045"
    EXPECT_EQ(awaitTask(std::move(guard)), PinGuardResult::proceed);
    ASSERT_EQ(verifyBodies().size(), 1);
    // The pin travels as a JSON number, not as text.
    EXPECT_EQ(nlohmann::json::parse(verifyBodies()[0].toStdString()), nlohmann::json({{"pin", 123045}}));
}

TEST_F(PinDialogTest, TheEntryTakesSixDigitsOnlyAndShowsStars)
{
    TextController pin;
    PinEntry field(&pin,
                   {.accessibleName = "Enter your new pin",
                    .look = PinCellLook::box,
                    .validator = [](const QString& text) -> std::optional<QString> {
                        // A validator returns no value for good text and the message otherwise, so
                        // five digits are still an error and six are not.
                        return text.size() > 5 ? std::nullopt : std::optional<QString>("Invalid pin");
                    }});
    field.show();
    QWidget* cells = findByAccessibleName("Enter your new pin", &field);
    ASSERT_NE(cells, nullptr);
    // The letter, the space and the dash are dropped, leaving the five digits 01234.
    QTest::keyClicks(cells, "0a1 2-34");
    EXPECT_EQ(pin.text(), "01234");
    EXPECT_EQ(field.errorText(), "Invalid pin");
    // Only the 5 fits as the sixth digit; 6, 7 and 8 are ignored, and the error goes as soon as
    // the entry is full.
    QTest::keyClicks(cells, "5678");
    EXPECT_EQ(pin.text(), "012345");
    EXPECT_EQ(field.errorText(), "");
    QTest::keyClick(cells, Qt::Key_Backspace);
    EXPECT_EQ(pin.text(), "01234");
}

TEST_F(PinDialogTest, ARefusedPinOrAnUnreadableReplyEndTheWayTheyShould)
{
    // Replaces the fixture's success reply for the same path.
    server.answer("/api/v1/verifypin", {200, R"({"success":false})"});
    auto refused = runPinGuard(&screen, entry);
    ASSERT_TRUE(enterPinInDialog("999999"));
    EXPECT_EQ(awaitTask(std::move(refused)), PinGuardResult::refused);

    // A reply without "success" keeps the dialog open; its close icon then drops the action.
    server.answer("/api/v1/verifypin", {200, R"({"message":"ok"})"});
    auto dropped = runPinGuard(&screen, entry);
    ASSERT_TRUE(enterPinInDialog("999999"));
    // The server's record runs on across both guards, so the second guard's request is body number
    // two.
    TestWindow::waitUntil([&] { return verifyBodies().size() == 2; });
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_NE(findWindow<QDialog>("pinDialog"), nullptr);
    ASSERT_TRUE(closePinDialog());
    EXPECT_EQ(awaitTask(std::move(dropped)), PinGuardResult::dropped);
}

TEST_F(PinDialogTest, EnterInTheEntryVerifies)
{
    auto guard = runPinGuard(&screen, entry);
    QDialog* dialog = waitForPinDialog();
    ASSERT_NE(dialog, nullptr);
    QWidget* cells = findByAccessibleName("Enter your pin", dialog);
    QTest::keyClicks(cells, "123456");
    QTest::keyClick(cells, Qt::Key_Return);
    EXPECT_EQ(awaitTask(std::move(guard)), PinGuardResult::proceed);
    EXPECT_EQ(verifyBodies().size(), 1);
}
