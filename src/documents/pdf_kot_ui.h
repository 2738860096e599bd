#pragma once
#include "documents/document_output.h"
#include "documents/till_documents.h"

#include <QDateTime>
#include <QFuture>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <vector>

// A kitchen ticket to print.
struct KotInput {
    QDateTime time;
    QStringList headings; // two: the left and the right column's
    std::vector<nlohmann::ordered_json> entries; // {"name", "qty"} records
    QString table;
    RollWidth width = RollWidth::mm80;
};

// The ticket as PDF bytes: one page the roll's width, as long as its content.
QByteArray kotPdf(const KotInput& ticket);

// Kitchen tickets: "KOT.pdf" in the documents folder, made off the window's thread and opened.
class PdfKotUI {
public:
    static QFuture<documents::DocumentResult> generate80mmKot(const QDateTime& time, const QStringList& headings,
                                                              const std::vector<nlohmann::ordered_json>& entries,
                                                              const QString& table);
    static QFuture<documents::DocumentResult> generate57mmKot(const QDateTime& time, const QStringList& headings,
                                                              const std::vector<nlohmann::ordered_json>& entries,
                                                              const QString& table);
};
