#pragma once
// Drives the PIN dialog from a test the way a user does: wait for it, type, press its button.
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

// The open PIN dialog, waiting up to `milliseconds` for it; null when none opened.
inline QDialog* waitForPinDialog(int milliseconds = 10000)
{
    QDialog* dialog = nullptr;
    TestWindow::waitUntil([&] { return (dialog = findWindow<QDialog>(QStringLiteral("pinDialog"))) != nullptr; },
                          milliseconds);
    return dialog;
}

// Waits for the PIN dialog, types `pin` into it and presses `action` ("Verify", or "Delete" on the
// delete dialog). Returns false when no dialog opened.
inline bool enterPinInDialog(const QString& pin, const QString& action = QStringLiteral("Verify"))
{
    QDialog* dialog = waitForPinDialog();
    if (!dialog)
        return false;
    QWidget* entry = findByAccessibleName(QStringLiteral("Enter your pin"), dialog);
    auto* button = findByAccessibleName<QPushButton>(action, dialog);
    if (!entry || !button)
        return false;
    QTest::keyClicks(entry, pin);
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Presses the close icon of the open PIN dialog. Returns false when no dialog opened.
inline bool closePinDialog()
{
    QDialog* dialog = waitForPinDialog();
    auto* close = dialog ? findByAccessibleName<QWidget>(QStringLiteral("Close"), dialog) : nullptr;
    if (!close)
        return false;
    QTest::mouseClick(close, Qt::LeftButton);
    return true;
}
