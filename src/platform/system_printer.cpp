/*
 * Hands raw jobs to the CUPS print service and lists its queues. Each call opens its own
 * connection, which closes when the call returns. A job is created, its document started, written
 * and finished; a failure after creation cancels the job so that no partial one stays in the
 * queue. The words for a failure come from the last status CUPS keeps, so they must be fetched
 * before the next request.
 */
#include "platform/system_printer.h"

#include <cups/cups.h>
#include <memory>

namespace {

QString serviceNotRunning()
{
    return QStringLiteral("the system print service is not running");
}

using ServiceConnection = std::unique_ptr<http_t, decltype(&httpClose)>;

// A connection to the system's print service as the system sets it (the environment, client.conf);
// none when the service does not take it within `limit`.
ServiceConnection connectToService(std::chrono::milliseconds limit)
{
    // AF_UNSPEC allows IPv4 and IPv6, the 1 asks for a blocking connection, and the limit is in
    // milliseconds.
    return {httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, int(limit.count()), nullptr),
            &httpClose};
}

// Why the print service turned the last request of this thread down, in words.
QString serviceFailure(const QString& queue)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return serviceNotRunning();
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("no system printer named %1").arg(queue);
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_FORBIDDEN:
        return QStringLiteral("the system print service does not let this user print on %1").arg(queue);
    default:
        return QStringLiteral("the system print service said: %1").arg(QString::fromUtf8(cupsLastErrorString()));
    }
}

} // namespace

PrintOutcome sendToSystemPrinter(const QString& queue, const QByteArray& job, std::chrono::milliseconds connectLimit)
{
    const ServiceConnection service = connectToService(connectLimit);
    if (!service)
        return {.reason = serviceNotRunning()};
    http_t* const http = service.get();
    const QByteArray name = queue.toUtf8();
    const char* title = "Kestrova";
    const int jobId = cupsCreateJob(http, name.constData(), title, 0, nullptr);
    // CUPS reports failure as job 0; there is nothing to cancel yet.
    if (jobId == 0)
        return {.reason = serviceFailure(queue)};
    const auto dropJob = [&] {
        const QString reason = serviceFailure(queue); // before the cancel request sets its own status
        cupsCancelJob2(http, name.constData(), jobId, 0);
        return PrintOutcome{.reason = reason};
    };
    // The raw format keeps CUPS from converting the bytes, and the last 1 marks this as the job's
    // only document. CONTINUE means the service is ready for the data.
    if (cupsStartDocument(http, name.constData(), jobId, title, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return dropJob();
    const bool written = cupsWriteRequestData(http, job.constData(), size_t(job.size())) == HTTP_STATUS_CONTINUE;
    // Finished even after a failed write, to end the open request before the cancel uses the same
    // connection.
    const ipp_status_t finished = cupsFinishDocument(http, name.constData());
    // IPP success codes run up to this one, so a success with remarks also passes.
    if (!written || finished > IPP_STATUS_OK_EVENTS_COMPLETE)
        return dropJob();
    return {.printed = true};
}

QStringList systemPrinterQueues()
{
    const ServiceConnection service = connectToService(PrintLimits{}.connect);
    if (!service)
        return {};
    http_t* const http = service.get();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    QStringList names;
    for (int index = 0; index < count; ++index)
        names.append(QString::fromUtf8(dests[index].name));
    cupsFreeDests(count, dests);
    // CUPS lists each saved instance of a queue as a destination of its own under the same name.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}
