// A raw job to a queue of the system's print service when the service cannot be reached: the reason in
// words, and no queues to choose from.
#include "platform/printer_transport.h"
#include "support/core/fake_printer.h"
#include "support/core/off_thread.h"

#include <gtest/gtest.h>

namespace {

// Points the print service's client at a port on the loopback where nothing listens, for the test's time.
class SystemPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_before = qgetenv("CUPS_SERVER");
        m_hadBefore = qEnvironmentVariableIsSet("CUPS_SERVER");
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(closedPort()));
    }
    void TearDown() override
    {
        if (m_hadBefore)
            qputenv("CUPS_SERVER", m_before);
        else
            qunsetenv("CUPS_SERVER");
    }

private:
    QByteArray m_before;
    bool m_hadBefore = false;
};

} // namespace

TEST_F(SystemPrinter, AJobWhenTheServiceCannotBeReachedSaysItIsNotRunning)
{
    const PrinterConnection kitchen{.kind = PrinterConnectionKind::system, .queue = QStringLiteral("Kitchen")};
    const PrintOutcome outcome
        = resultOffThread([&] { return sendRawJob(kitchen, QByteArrayLiteral("\x1b@Kitchen ticket\n")); });
    EXPECT_FALSE(outcome.printed);
    EXPECT_EQ(outcome.reason.toStdString(), "the system print service is not running");
}

TEST_F(SystemPrinter, NoQueuesWhenTheServiceCannotBeReached)
{
    EXPECT_EQ(resultOffThread([] { return systemPrinterQueues(); }), QStringList());
}
