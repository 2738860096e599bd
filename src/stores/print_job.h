#pragma once
#include "models/json_reader.h"
#include "models/printer_settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

// A receipt or kitchen ticket the printer did not take: its very bytes, kept until it prints.
struct PrintJob {
    qint64 id = 0; // the order it was queued in
    PrinterRole printer = PrinterRole::receipt;
    QString title; // "Receipt 202401051345001", "Kitchen ticket, table 4"
    QByteArray bytes;
    QDateTime queuedAt;
    QString reason; // why it last did not print
    // A kitchen ticket's bill and entries ({"orderId", "name", "qty", ...}), marked printed once it prints.
    QString orderId;
    std::vector<nlohmann::ordered_json> kitchenEntries;
};

// "Receipt" or "Kitchen ticket".
QString printedThingOf(PrinterRole printer);

models::json printJobsToJson(const std::vector<PrintJob>& jobs);
// Throws models::ReadError when the record is broken anywhere.
std::vector<PrintJob> printJobsFromJson(const models::json& record);
