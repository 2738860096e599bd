/*
 * Turns print jobs into a JSON record and back. Reading is strict: one broken job makes the whole
 * record throw, and PrintQueue then sets the file aside instead of going on with part of it. Both
 * directions must use the same key names, printer words and version.
 */
#include "stores/print_job.h"

namespace {

using models::json;

// Raising this makes printJobsFromJson refuse the records already on disk.
constexpr int printQueueVersion = 1;

const char* printerKey(PrinterRole printer)
{
    return printer == PrinterRole::kitchen ? "kitchen" : "receipt";
}

// Reverses printerKey. An unknown word throws rather than falling back to a default, which could
// send a ticket to the wrong printer.
PrinterRole printerOf(const QString& key)
{
    if (key == QLatin1String("kitchen"))
        return PrinterRole::kitchen;
    if (key == QLatin1String("receipt"))
        return PrinterRole::receipt;
    throw models::ReadError("unknown printer " + key.toStdString());
}

// The reference points into `map`, so it is valid only while `map` lives.
const json& listOf(const json& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end() || !found->is_array())
        throw models::ReadError(std::string("\"") + key + "\" must be a list");
    return *found;
}

PrintJob jobFromJson(const json& map)
{
    models::requireObject(map, "a print job");
    PrintJob job{.id = models::requireInt(map, "id"),
                 .printer = printerOf(models::requireText(map, "printer")),
                 .title = models::requireText(map, "title"),
                 .bytes = QByteArray::fromBase64(models::requireText(map, "bytes").toLatin1(),
                                                 QByteArray::AbortOnBase64DecodingErrors),
                 .queuedAt = models::requireDateTime(map, "queuedAt"),
                 .reason = models::optionalText(map, "reason").value_or(QString()),
                 .orderId = models::optionalText(map, "orderId").value_or(QString())};
    // Invalid Base64 also ends up here, because the decoding option above gives an empty array on
    // any error.
    if (job.bytes.isEmpty())
        throw models::ReadError("a print job without bytes");
    for (const json& entry : listOf(map, "kitchenEntries"))
        job.kitchenEntries.push_back(models::requireObject(entry, "a kitchen entry"));
    return job;
}

} // namespace

QString printedThingOf(PrinterRole printer)
{
    return printer == PrinterRole::kitchen ? QStringLiteral("Kitchen ticket") : QStringLiteral("Receipt");
}

models::json printJobsToJson(const std::vector<PrintJob>& jobs)
{
    json list = json::array();
    // Each inner pair begins with a string, so the JSON library builds an object from the braces,
    // not a list of lists.
    for (const PrintJob& job : jobs)
        list.push_back({{"id", job.id},
                        {"printer", printerKey(job.printer)},
                        {"title", job.title.toStdString()},
                        {"bytes", job.bytes.toBase64().toStdString()},
                        {"queuedAt", job.queuedAt.toString(Qt::ISODateWithMs).toStdString()},
                        {"reason", job.reason.toStdString()},
                        {"orderId", job.orderId.toStdString()},
                        {"kitchenEntries", job.kitchenEntries}});
    return {{"version", printQueueVersion}, {"jobs", list}};
}

std::vector<PrintJob> printJobsFromJson(const models::json& record)
{
    models::requireObject(record, "the print queue");
    if (models::optionalInt(record, "version") != printQueueVersion)
        throw models::ReadError("unknown print queue format");
    std::vector<PrintJob> jobs;
    // A throw here discards the jobs already read, so the caller gets all or none.
    for (const json& job : listOf(record, "jobs"))
        jobs.push_back(jobFromJson(job));
    return jobs;
}
