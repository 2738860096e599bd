/*
 * Claims a till's folder, then tries a second claim, asks the holder to come forward and finally
 * lets go.
 */
#include "platform/till_window_lock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TillWindowLock, ASecondStartOfTheSameTillIsRefusedAndBringsTheFirstForward)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("till"));
    std::unique_ptr<TillWindowLock> first = TillWindowLock::claim(folder);
    ASSERT_TRUE(first);
    QSignalSpy asked(first.get(), &TillWindowLock::comeForwardAsked);

    // Refused with an empty pointer.
    EXPECT_FALSE(TillWindowLock::claim(folder)) << "the folder is held";
    EXPECT_TRUE(TillWindowLock::claim(home.filePath(QStringLiteral("other till")))) << "another folder is free";

    ASSERT_TRUE(TillWindowLock::askToComeForward(folder));
    // The signal arrives only while the event loop runs.
    ASSERT_TRUE(asked.wait(5000));

    // Destroying the lock frees the folder.
    first.reset();
    EXPECT_TRUE(TillWindowLock::claim(folder)) << "a closed window lets the next start open";
    // Nobody holds this folder, so there is no one to ask.
    EXPECT_FALSE(TillWindowLock::askToComeForward(home.filePath(QStringLiteral("never opened"))));
}
