/*
 * Holds one shop's unprinted jobs in memory and rewrites its whole file after a change. openShop()
 * swaps in another shop's jobs, and changes go through keep(), which writes the file and then
 * emits changed(). While m_shop is empty, jobs live in memory only, until openShop() hands them to
 * the next shop.
 */
#include "stores/print_queue.h"

#include "common/logging.h"
#include "common/private_files.h"
#include "stores/shop_files.h"
#include "stores/store_errors.h"

#include <QFile>
#include <algorithm>

PrintQueue::PrintQueue(QString folder) : m_folder(std::move(folder))
{}

QString PrintQueue::fileOf(const QString& email) const
{
    return shopFile(m_folder, QStringLiteral("print-queue-"), email, QStringLiteral(".json"));
}

void PrintQueue::openShop(const QString& email)
{
    // Opening the same shop again must not reload: jobs that could not be written exist only in
    // memory.
    if (email.isEmpty() || email == m_shop)
        return;
    std::vector<PrintJob> unowned;
    // Only jobs queued without a shop are carried over; those of a previously open shop are
    // dropped from memory here.
    if (m_shop.isEmpty())
        unowned = std::move(m_jobs);
    m_jobs.clear();
    // Set before the add() calls below, so that keep() writes to the new shop's file.
    m_shop = email;
    try {
        preparePrivateFolder(m_folder);
        QFile file(fileOf(email));
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                throw PrivateFileError("cannot read the print queue: " + file.errorString().toStdString());
            // Damage has its own handler, which catches JSON errors and ReadError alike. m_jobs is
            // assigned only after a full read, so it stays empty on damage.
            try {
                m_jobs = printJobsFromJson(models::json::parse(file.readAll().toStdString()));
            } catch (const std::exception& damage) {
                qCWarning(lcStore) << "print queue is damaged, set aside:" << damage.what();
                // The file is closed before it is moved, since some platforms refuse to rename an
                // open file.
                file.close();
                setAside(file.fileName());
                showStoreError(QStringLiteral("The receipts waiting to print on this till were damaged and have "
                                              "been set aside."));
            }
        }
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "print queue not read:" << failure.what();
        showStoreError(QStringLiteral("The receipts waiting to print could not be read: %1").arg(failure.what()));
    }
    // add() numbers these after the loaded jobs: with 1 and 4 on disk, two carried jobs become 5
    // and 6.
    for (PrintJob& job : unowned)
        add(std::move(job));
    Q_EMIT changed();
}

void PrintQueue::closeShop()
{
    m_shop.clear();
    m_jobs.clear();
    Q_EMIT changed();
}

qint64 PrintQueue::add(PrintJob job)
{
    qint64 last = 0;
    // Takes the highest id, not the count, as removals leave gaps: 2 and 5 give 6, an empty queue
    // gives 1.
    for (const PrintJob& queued : m_jobs)
        last = std::max(last, queued.id);
    job.id = last + 1;
    m_jobs.push_back(std::move(job));
    keep();
    return m_jobs.back().id;
}

void PrintQueue::remove(qint64 id)
{
    if (std::erase_if(m_jobs, [id](const PrintJob& job) { return job.id == id; }) > 0)
        keep();
}

void PrintQueue::setReason(qint64 id, const QString& reason)
{
    for (PrintJob& job : m_jobs)
        if (job.id == id)
            job.reason = reason;
    keep();
}

void PrintQueue::removeKitchenTicketsBefore(const QString& orderId, qint64 printedId)
{
    // With printedId 7, the bill's tickets 3 and 5 go while 7 and 8 stay.
    const auto superseded = [&](const PrintJob& job) {
        return job.printer == PrinterRole::kitchen && job.orderId == orderId && (printedId == 0 || job.id < printedId);
    };
    if (std::erase_if(m_jobs, superseded) > 0)
        keep();
}

std::optional<PrintJob> PrintQueue::job(qint64 id) const
{
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [id](const PrintJob& job) { return job.id == id; });
    // Returns a copy, which stays valid when the queue changes.
    return found == m_jobs.end() ? std::nullopt : std::optional(*found);
}

void PrintQueue::keep()
{
    if (!m_shop.isEmpty()) {
        try {
            preparePrivateFolder(m_folder);
            writePrivateFile(fileOf(m_shop), QByteArray::fromStdString(printJobsToJson(m_jobs).dump()));
        } catch (const PrivateFileError& failure) {
            qCWarning(lcStore) << "print queue not kept:" << failure.what();
            showStoreError(
                QStringLiteral("The receipts waiting to print could not be kept on this till: %1").arg(failure.what()));
        }
    }
    // Emitted even when nothing was written, because the list in memory has changed all the same.
    Q_EMIT changed();
}
