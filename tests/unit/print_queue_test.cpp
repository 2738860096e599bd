// The jobs a printer did not take, kept on disk per shop until they print.
#include "stores/print_queue.h"
#include "support/core/recording_notices.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// No id is set here: the queue hands out ids itself, counting from 1 in the order jobs are added.
PrintJob receiptJob(const QString& number, const QByteArray& bytes)
{
    return {.printer = PrinterRole::receipt,
            .title = "Receipt " + number,
            .bytes = bytes,
            .queuedAt = QDateTime(QDate(2026, 12, 18), QTime(9, 30)),
            .reason = "the printer refused the connection (is it on?)"};
}

// The length is given because the bytes are raw printer data, not text. The order id ties the
// ticket to its bill, which is how earlier tickets of that bill are found later.
PrintJob kitchenJob(const QString& orderId, int units)
{
    return {.printer = PrinterRole::kitchen,
            .title = "Kitchen ticket, table 4",
            .bytes = QByteArray("\x1b@KOT\n", 6),
            .queuedAt = QDateTime(QDate(2026, 12, 18), QTime(9, 31)),
            .orderId = orderId,
            .kitchenEntries = {{{"orderId", orderId.toStdString()}, {"name", "Tea"}, {"qty", units}}}};
}

// Joins id and title so that one comparison checks which jobs remain, their order and their
// numbering.
QStringList titles(const PrintQueue& queue)
{
    QStringList texts;
    for (const PrintJob& job : queue.jobs())
        texts << QStringLiteral("%1 %2").arg(job.id).arg(job.title);
    return texts;
}

} // namespace

TEST(PrintQueue, JobsOutliveARestartByteForByteAndStayWithTheirShop)
{
    QTemporaryDir till;
    // Without the explicit length of 13 the array would end at the first zero byte, after three
    // bytes, and the test would miss a store that cuts data there.
    const QByteArray raster("\x1d\x76\x30\x00\x01\x00\x01\x00\xff\x00\x10\x04\x04", 13); // raster bytes: a zero and a status query among them
    {
        PrintQueue queue(till.path());
        queue.openShop("asha@shop.in");
        queue.add(receiptJob("202612180930", raster));
        queue.add(kitchenJob("bill-1", 2));
        // The 1 is the id of the receipt added first. The new reason must reach the disk too,
        // since it is read back after the restart.
        queue.setReason(1, "Printer out of paper");
    }
    // The first queue is destroyed by now, so what this one shows can only have come from the
    // folder.
    PrintQueue again(till.path());
    again.openShop("asha@shop.in");
    ASSERT_EQ(again.jobs().size(), 2u);
    const PrintJob receipt = again.jobs()[0];
    EXPECT_EQ(receipt.bytes, raster);
    EXPECT_EQ(receipt.reason, "Printer out of paper");
    EXPECT_EQ(receipt.queuedAt, QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    const PrintJob kitchen = again.jobs()[1];
    EXPECT_EQ(kitchen.printer, PrinterRole::kitchen);
    EXPECT_EQ(kitchen.orderId, "bill-1");
    ASSERT_EQ(kitchen.kitchenEntries.size(), 1u);
    EXPECT_EQ(kitchen.kitchenEntries[0]["qty"], 2);

    again.openShop("ravi@shop.in");
    EXPECT_TRUE(again.jobs().empty()) << "another shop's queue";
    // A job added while no shop is open is not lost: it joins the next shop opened, after that
    // shop's stored jobs, and gets the next free id, 3.
    again.closeShop();
    again.add(receiptJob("1", "x")); // printed before anyone signed in
    again.openShop("asha@shop.in");
    EXPECT_EQ(titles(again), QStringList({"1 Receipt 202612180930", "2 Kitchen ticket, table 4", "3 Receipt 1"}));
}

TEST(PrintQueue, APrintedKitchenTicketTakesTheEarlierTicketsOfItsBillAlong)
{
    QTemporaryDir till;
    PrintQueue queue(till.path());
    queue.openShop("asha@shop.in");
    queue.add(kitchenJob("bill-1", 1));
    queue.add(kitchenJob("bill-2", 1));
    queue.add(kitchenJob("bill-1", 3));
    queue.add(kitchenJob("bill-1", 4));
    QSignalSpy changed(&queue, &PrintQueue::changed);

    // Removes tickets of bill-1 with an id below 3, so only job 1 goes. Job 2 belongs to another
    // bill, and job 3 itself is left in place.
    queue.removeKitchenTicketsBefore("bill-1", 3); // the third printed from the queue
    EXPECT_EQ(titles(queue), QStringList({"2 Kitchen ticket, table 4", "3 Kitchen ticket, table 4",
                                          "4 Kitchen ticket, table 4"}));
    // An id of 0 sets no upper limit: jobs 3 and 4 both go, yet changed is emitted once for the
    // call, which makes two signals in total.
    queue.removeKitchenTicketsBefore("bill-1", 0); // a fresh ticket of the bill printed
    EXPECT_EQ(titles(queue), QStringList({"2 Kitchen ticket, table 4"}));
    EXPECT_EQ(changed.count(), 2);
    queue.removeKitchenTicketsBefore("bill-9", 0);
    EXPECT_EQ(changed.count(), 2) << "nothing removed, nothing written";
}

TEST(PrintQueue, ADamagedFileIsSetAsideWithOneNotice)
{
    QTemporaryDir till;
    {
        PrintQueue queue(till.path());
        queue.openShop("asha@shop.in");
        queue.add(receiptJob("1", "x"));
    }
    // The file is found by pattern because part of its name varies with the shop. The size check
    // must stop the test before files[0] is used.
    const QStringList files = QDir(till.path()).entryList({"print-queue-*.json"});
    ASSERT_EQ(files.size(), 1);
    QFile file(till.filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is well-formed JSON with a printer role that does not exist, so a job that cannot be
    // understood counts as damage just as broken syntax would.
    file.write(R"({"version":1,"jobs":[{"id":1,"printer":"fax"}]})");
    file.close();

    // Has to exist before openShop reads the file, since the notice is raised during that call.
    RecordingNotices notices;
    PrintQueue queue(till.path());
    queue.openShop("asha@shop.in");
    EXPECT_TRUE(queue.jobs().empty());
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_TRUE(notices.notices[0].second.contains("set aside"));
    EXPECT_TRUE(QFile::exists(till.filePath(files[0] + ".damaged")));
}
