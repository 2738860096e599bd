// Sending a job to a network printer: every byte to one that reads, then its paper status; the reason
// in words for the others.
#include "documents/escpos_writer.h"
#include "platform/printer_transport.h"
#include "support/core/escpos_reader.h"
#include "support/core/fake_printer.h"
#include "support/core/off_thread.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Expected directly after the job's own bytes, with nothing between them.
const QByteArray statusQueryBytes = QByteArrayLiteral("\x10\x04\x04");

// The host is this machine, so the port alone decides which fake printer, or closed port, gets the
// job.
PrinterConnection networkPrinterAt(quint16 port)
{
    return {.kind = PrinterConnectionKind::network, .host = QStringLiteral("127.0.0.1"), .port = port};
}

// A receipt with a picture: some 200 kB, more than one write of the socket takes.
QByteArray pictureReceipt()
{
    // The width equals the 576 dots given to the writer. At one bit a dot a row takes 72 bytes, so
    // 3000 rows make 216,000.
    QImage picture(576, 3000, QImage::Format_RGB32);
    picture.fill(Qt::black);
    EscPosWriter writer(576, EscPosCodePage::cp437);
    writer.initialise().line(QStringLiteral("Grand Total")).raster(picture).cut();
    return writer.bytes();
}

} // namespace

TEST(NetworkPrinter, APrinterThatReadsGetsEveryByteOnceThenTheStatusQuery)
{
    FakePrinter printer;
    const QByteArray job = pictureReceipt();
    const PrintOutcome outcome = resultOffThread([&] { return sendRawJob(networkPrinterAt(printer.port()), job); });
    EXPECT_TRUE(outcome.printed) << outcome.reason.toStdString();
    // Comparing the whole stream catches a piece lost, repeated or out of order when the job goes
    // out in several writes.
    EXPECT_EQ(printer.received(), job + statusQueryBytes);
    const EscPosJob read = readEscPos(printer.received());
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0].text, "Grand Total");
    EXPECT_EQ(read.cuts, 1);
}

// Each manner of failing must end in printed being false with a reason that tells how far the job
// got: no connection at all, or part of the bytes taken.
TEST(NetworkPrinter, APrinterThatDoesNotTakeTheJobSaysWhyAndNothingPrints)
{
    struct Case {
        const char* what;
        FakePrinter::Manner manner;
        bool listening;
        QString reason; // whole, or how it starts
    };
    // 67,108,864 bytes, far more than socket buffers usually hold, so a printer that stops reading
    // leaves the job unfinished.
    const qsizetype jobBytes = 64 << 20;
    const Case cases[] = {
        {"nothing listens", FakePrinter::Manner::records, false, "the printer refused the connection (is it on?)"},
        {"never connects", FakePrinter::Manner::neverConnects, true, "the printer did not answer within 0.3 s"},
        {"hangs up", FakePrinter::Manner::hangsUp, true, "the printer took "},
        {"never reads", FakePrinter::Manner::neverReads, true, "the printer took "},
        {"closes mid-job", FakePrinter::Manner::closesMidJob, true, "the printer took "},
    };
    const QByteArray job(jobBytes, 'x');
    for (const Case& c : cases) {
        FakePrinter printer(c.manner);
        // When nothing is to listen, the job goes to a closed port and the fake printer is left
        // unused.
        const quint16 port = c.listening ? printer.port() : closedPort();
        // The connect limit of 300 ms is the "0.3 s" in the expected reason, so the two must
        // change together. The write limit ends the wait on a printer that never reads.
        const PrintOutcome outcome = resultOffThread(
            [&] { return sendRawJob(networkPrinterAt(port), job, {.connect = 300ms, .write = 500ms}); });
        EXPECT_FALSE(outcome.printed) << c.what;
        EXPECT_TRUE(outcome.reason.startsWith(c.reason)) << c.what << ": " << outcome.reason.toStdString();
        // Only the start and the end of this reason are compared, because the number of bytes
        // taken in between depends on how much the sockets accepted.
        if (c.reason.startsWith("the printer took")) {
            EXPECT_TRUE(outcome.reason.endsWith(QStringLiteral(" of %1 bytes").arg(jobBytes)))
                << c.what << ": " << outcome.reason.toStdString();
        }
        EXPECT_LT(printer.received().size(), jobBytes) << c.what;
    }
}

// Even with every byte delivered, the outcome follows the status answer of each case, for both the
// flag and the reason.
TEST(NetworkPrinter, ThePaperStatusAfterTheJobDecidesWhetherItPrinted)
{
    const QByteArray job = QByteArrayLiteral("\x1b@Kitchen ticket\n");
    for (const PaperStatusCase& c : paperStatusCases()) {
        FakePrinter printer;
        // Set before the job is sent, since the query follows it at once.
        printer.answerPaperStatus(c.answer);
        const PrintOutcome outcome
            = resultOffThread([&] { return sendRawJob(networkPrinterAt(printer.port()), job, {.status = 300ms}); });
        EXPECT_EQ(outcome.printed, c.printed) << c.what;
        EXPECT_EQ(outcome.reason, c.reason) << c.what;
        // sendRawJob can return before the fake printer has recorded the last bytes, so the
        // comparison waits until enough have arrived.
        waitUntil([&] { return printer.received().size() >= job.size() + statusQueryBytes.size(); });
        EXPECT_EQ(printer.received(), job + statusQueryBytes) << c.what << ": the job whole, then the query";
    }
}
