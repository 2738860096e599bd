// Sending a job to a network printer: every byte to one that reads, one notice's reason for the others.
#include "platform/network_printer.h"
#include "support/core/await_task.h"
#include "support/core/fake_printer.h"
#include "support/core/wait_until.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(NetworkPrinter, APrinterThatReadsGetsEveryByteOnce)
{
    FakePrinter printer;
    QByteArray job(200'000, 'x');
    job.prepend("\x1b@");
    const PrintOutcome outcome = awaitTask(sendToNetworkPrinter("127.0.0.1", printer.port(), job));
    EXPECT_TRUE(outcome.printed) << outcome.reason.toStdString();
    ASSERT_TRUE(waitUntil([&] { return printer.received().size() >= job.size(); }, 5000));
    EXPECT_EQ(printer.received(), job);
}

TEST(NetworkPrinter, ARefusedAHungUpOrAStuckPrinterSaysWhyAndNothingPrints)
{
    struct Case {
        const char* what;
        FakePrinter::Manner manner;
        bool listening;
        qsizetype jobBytes;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"nothing listens", FakePrinter::Manner::records, false, 100, "refused"},
        {"hangs up", FakePrinter::Manner::hangsUp, true, 64 << 20, "the printer took"},
        {"never reads", FakePrinter::Manner::neverReads, true, 64 << 20, "the printer took"},
    };
    for (const Case& c : cases) {
        FakePrinter printer(c.manner);
        const quint16 port = c.listening ? printer.port() : closedPort();
        const PrintOutcome outcome
            = awaitTask(sendToNetworkPrinter("127.0.0.1", port, QByteArray(c.jobBytes, 'x'), 2s, 500ms));
        EXPECT_FALSE(outcome.printed) << c.what;
        EXPECT_TRUE(outcome.reason.contains(c.reasonHas)) << c.what << ": " << outcome.reason.toStdString();
    }
}
