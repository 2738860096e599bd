/*
 * Collects the kitchen records of one order and prints them as a document or on the kitchen
 * printer. The records are gathered once, in the constructor, and both ways of printing write the
 * chosen table into the bill and build their ticket through request(). print calls updateKot
 * itself, while printOnKitchenPrinter passes the order's id on and leaves the marking to
 * TillPrinting.
 */
#include "state/kitchen_ticket.h"

#include "platform/preferences.h"
#include "services/till_printing.h"
#include "stores/kot_cubit.h"

#include <nlohmann/json.hpp>

namespace {

QString idOf(const OrderInput& bill)
{
    return bill.id.value_or(QString());
}

} // namespace

KitchenTicket::KitchenTicket(const KotCubit& kitchen, OrderInputRef bill) : m_bill(std::move(bill))
{
    // A bill without an id searches for the empty string, which also matches records that have no
    // "orderId".
    const std::string id = idOf(*m_bill).toStdString();
    for (nlohmann::ordered_json& record : kitchen.getKot())
        if (record.value("orderId", std::string()) == id)
            m_entries.push_back(std::move(record));
}

QString KitchenTicket::tableText() const
{
    // A missing table and "-1" both give an empty text; "7" stays "7".
    const QString table = m_bill->tableNo.value_or(QStringLiteral("-1"));
    return table == QLatin1String("-1") ? QString() : table;
}

void KitchenTicket::print(const QString& tableNo, RollWidth width, KotCubit& kitchen, TillDocuments& documents,
                          Preferences& preferences, const QDateTime& now) const
{
    m_bill->tableNo = tableNo;
    preferences.setString(QStringLiteral("default"),
                          width == RollWidth::mm80 ? QStringLiteral("80mm") : QStringLiteral("57mm"));
    kitchen.updateKot(idOf(*m_bill));
    documents.printKot(request(tableNo, width, now));
}

KotPrintRequest KitchenTicket::request(const QString& tableNo, RollWidth width, const QDateTime& now) const
{
    return {.time = now,
            .headings = {QStringLiteral("Item"), QStringLiteral("Qty")},
            .entries = m_entries,
            .tableNo = tableNo,
            .width = width};
}

QCoro::Task<bool> KitchenTicket::printOnKitchenPrinter(const QString& tableNo, TillPrinting& printing,
                                                       const QDateTime& now) const
{
    m_bill->tableNo = tableNo;
    return printing.printKitchenTicket(request(tableNo, RollWidth::mm80, now), idOf(*m_bill));
}
