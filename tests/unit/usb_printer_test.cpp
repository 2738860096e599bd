// Sending a job to a printer behind a device file: every byte to one that reads, the paper status from
// one that answers, the reason in words when the device is missing, stuck or not the user's to use.
#include "platform/printer_transport.h"
#include "support/core/fake_device_printer.h"
#include "support/core/off_thread.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

PrinterConnection usbPrinterAt(const QString& device)
{
    // Designated initialisers set just the kind and the path; the connection's other fields keep
    // their defaults.
    return {.kind = PrinterConnectionKind::usb, .device = device};
}

PrintOutcome sendToDevice(const QString& device, const QByteArray& job, const PrintLimits& limits = {})
{
    // The lambda borrows its arguments by reference. That holds because the outcome is returned
    // from here, so the send has ended before they go out of scope.
    return resultOffThread([&] { return sendRawJob(usbPrinterAt(device), job, limits); });
}

QByteArray receiptBytes(qsizetype size)
{
    QByteArray job(size, 'x');
    // The two bytes ESC @, the usual printer reset, go in front, so the job is two bytes longer
    // than asked: receiptBytes(100) gives 102.
    return job.prepend("\x1b@");
}

} // namespace

TEST(UsbPrinter, ADeviceThatTakesBytesGetsEveryByteOnce)
{
    struct Case {
        const char* what;
        FakeDevicePrinter::Kind kind;
        QByteArray expected; // after the job
    };
    const Case cases[] = {
        {"a pipe read as bytes come (it does not answer: no status query)", FakeDevicePrinter::Kind::pipe, {}},
        {"a terminal that answers like a printer", FakeDevicePrinter::Kind::terminal, "\x10\x04\x04"},
    };
    // With more bytes than a pipe holds at once, the send can finish only if it carries on after a
    // partial write, from the byte where it stopped.
    const QByteArray job = receiptBytes(300'000); // several times what a pipe holds
    for (const Case& c : cases) {
        QTemporaryDir folder;
        FakeDevicePrinter printer(c.kind, folder.path());
        const PrintOutcome outcome = sendToDevice(printer.device(), job);
        EXPECT_TRUE(outcome.printed) << c.what << ": " << outcome.reason.toStdString();
        // The send can return before the fake has read the last bytes, so wait for the full count:
        // 300,002 for the pipe, 300,005 for the terminal with its three query bytes. Extra bytes
        // also end the wait, and the comparison below then fails.
        waitUntil([&] { return printer.received().size() >= job.size() + c.expected.size(); });
        EXPECT_EQ(printer.received(), job + c.expected) << c.what;
    }
}

TEST(UsbPrinter, AFileStandsInForTheDevice)
{
    QTemporaryDir folder;
    const QString device = folder.filePath("lp0");
    // Creates an empty file; the temporary QFile closes it at the end of the statement, before the
    // send opens the same path.
    QFile(device).open(QIODevice::WriteOnly);
    const QByteArray job = receiptBytes(1000);
    const PrintOutcome outcome = sendToDevice(device, job);
    EXPECT_TRUE(outcome.printed) << outcome.reason.toStdString();
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly the 1002 job bytes. A status query would have been written into
    // it and made it longer.
    EXPECT_EQ(written.readAll(), job) << "a file answers nothing: it is not asked";
}

TEST(UsbPrinter, ThePaperStatusAfterTheJobDecidesWhetherItPrinted)
{
    for (const PaperStatusCase& c : paperStatusCases()) {
        FakeDevicePrinter printer(FakeDevicePrinter::Kind::terminal, {});
        // The answer is set before the send, because the query follows directly after the job.
        printer.answerPaperStatus(c.answer);
        const PrintOutcome outcome = sendToDevice(printer.device(), receiptBytes(100), {.status = 300ms});
        EXPECT_EQ(outcome.printed, c.printed) << c.what;
        // The reason is compared for cases that print as well, so a printed job may not carry a
        // stray one.
        EXPECT_EQ(outcome.reason, c.reason) << c.what;
    }
}

TEST(UsbPrinter, AMissingOrStuckDeviceSaysWhyAndNothingPrints)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("lp7");
    EXPECT_EQ(sendToDevice(missing, receiptBytes(100)).reason,
              QStringLiteral("no printer at %1 (is it plugged in and on?)").arg(missing));

    FakeDevicePrinter unread(FakeDevicePrinter::Kind::unreadPipe, folder.path());
    // 1 << 20 is 1,048,576. Asking receiptBytes for two fewer makes the whole job exactly this
    // size, the total the message must name.
    const qsizetype jobBytes = 1 << 20;
    const PrintOutcome stuck = sendToDevice(unread.device(), receiptBytes(jobBytes - 2), {.write = 300ms});
    EXPECT_FALSE(stuck.printed);
    // How many bytes were taken depends on what the pipe holds, so only the text around that
    // number is checked.
    EXPECT_TRUE(stuck.reason.startsWith("the printer took ")) << stuck.reason.toStdString();
    EXPECT_TRUE(stuck.reason.endsWith(QStringLiteral(" of %1 bytes").arg(jobBytes))) << stuck.reason.toStdString();
}

TEST(UsbPrinter, ADeviceTheUserMayNotUseNamesTheGroupToJoin)
{
    // Root passes over the permission bits, so the mode 0 set below would refuse nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may use any device";
    QTemporaryDir folder;
    const QString device = folder.filePath("lp0");
    QFile(device).open(QIODevice::WriteOnly);
    // Mode 0 shuts out even the owner, while the file still exists, so the reason must be about
    // permission and not a missing printer.
    ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0), 0);
    struct stat status {};
    // Reading the file's details needs no permission on the file itself, so this works after the
    // chmod.
    ASSERT_EQ(::stat(device.toLocal8Bit().constData(), &status), 0);
    // A device in group 0 must lead to the advice "lp", not root's own group; otherwise the
    // device's own group is named.
    const QString group
        = status.st_gid == 0 ? QStringLiteral("lp") : QString::fromLocal8Bit(::getgrgid(status.st_gid)->gr_name);
    const PrintOutcome outcome = sendToDevice(device, receiptBytes(100));
    EXPECT_FALSE(outcome.printed);
    // Both %2 places take the same group. What stands between this start and the ending checked
    // below is left open.
    EXPECT_TRUE(outcome.reason.startsWith(QStringLiteral("this user may not use %1: add the user to the group %2 "
                                                         "(sudo usermod -aG %2 ")
                                              .arg(device, group)))
        << outcome.reason.toStdString();
    EXPECT_TRUE(outcome.reason.endsWith(") and sign in again")) << outcome.reason.toStdString();
}
