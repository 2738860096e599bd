/*
 * Routes a raw job to the network, USB or system printer by the kind of connection, and can run
 * that blocking work on a pool of its own. Both entry points end in sendRawJob(); the background
 * one returns a future at once.
 */
#include "platform/printer_transport.h"

#include "platform/network_printer.h"
#include "platform/system_printer.h"
#include "platform/usb_printer.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The till's one print thread, kept for the whole run.
class PrintThread : public QThreadPool {
public:
    PrintThread()
    {
        // With a single thread, a job starts only when the one before it has ended.
        setMaxThreadCount(1);
        // A negative timeout keeps the idle thread from expiring between jobs.
        setExpiryTimeout(-1);
    }
};

QThreadPool* printThread()
{
    static PrintThread thread;
    return &thread;
}

} // namespace

PrintOutcome sendRawJob(const PrinterConnection& connection, const QByteArray& job, const PrintLimits& limits)
{
    switch (connection.kind) {
    case PrinterConnectionKind::none:
        break;
    case PrinterConnectionKind::network:
        return sendToNetworkPrinter(connection.host, quint16(connection.port), job, limits);
    case PrinterConnectionKind::usb:
        return sendToUsbPrinter(connection.device, job, limits);
    case PrinterConnectionKind::system:
        return sendToSystemPrinter(connection.queue, job, limits.connect);
    }
    return {.reason = QStringLiteral("no printer is set")};
}

QFuture<PrintOutcome> sendRawJobInBackground(const PrinterConnection& connection, const QByteArray& job,
                                             const PrintLimits& limits)
{
    // The lambda holds copies, since the caller's arguments may be gone when the job's turn comes.
    return QtConcurrent::run(printThread(), [connection, job, limits] { return sendRawJob(connection, job, limits); });
}
