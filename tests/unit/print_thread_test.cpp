// The till's one print thread: jobs reach a printer in the order they were given, each whole.
#include "platform/printer_transport.h"
#include "support/core/fake_printer.h"
#include "support/core/wait_until.h"

#include <QFuture>
#include <gtest/gtest.h>

TEST(PrintThread, TwoJobsToOnePrinterArriveInOrderWholeAndApart)
{
    FakePrinter printer;
    const PrinterConnection connection{
        .kind = PrinterConnectionKind::network, .host = QStringLiteral("127.0.0.1"), .port = printer.port()};
    // A long job, then a short one: side by side, the short one would end first or land inside the long one.
    const QByteArray receipt(4 << 20, 'R');
    const QByteArray ticket(1000, 'K');
    QFuture<PrintOutcome> first = sendRawJobInBackground(connection, receipt);
    QFuture<PrintOutcome> second = sendRawJobInBackground(connection, ticket);
    ASSERT_TRUE(waitUntil([&] { return first.isFinished() && second.isFinished(); }, 30'000));
    EXPECT_TRUE(first.result().printed) << first.result().reason.toStdString();
    EXPECT_TRUE(second.result().printed) << second.result().reason.toStdString();
    const QByteArray query = QByteArrayLiteral("\x10\x04\x04");
    EXPECT_TRUE(printer.received() == receipt + query + ticket + query) << "the receipt, then the ticket";
}

TEST(PrintThread, NoPrinterSetPrintsNothing)
{
    QFuture<PrintOutcome> outcome = sendRawJobInBackground(PrinterConnection{}, QByteArrayLiteral("\x1b@"));
    outcome.waitForFinished();
    EXPECT_FALSE(outcome.result().printed);
    EXPECT_EQ(outcome.result().reason, "no printer is set");
}
