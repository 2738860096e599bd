#pragma once
#include "documents/till_documents.h"
#include "models/input/order_input.h"

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <vector>

class KotCubit;
class Preferences;
class TillPrinting;

// The kitchen ticket of a parked sale bill: the bill's entries that were not printed when its
// dialog opened, in order.
class KitchenTicket {
public:
    KitchenTicket(const KotCubit& kitchen, OrderInputRef bill);

    const std::vector<nlohmann::ordered_json>& entries() const { return m_entries; }
    // The table number field's text as the dialog opens: the bill's table, empty for "-1".
    QString tableText() const;

    // Writes the table number into the bill (as typed, empty too), keeps the roll width as the
    // "default" preference ("80mm" or "57mm"), marks the bill's entries printed and starts the printout.
    void print(const QString& tableNo, RollWidth width, KotCubit& kitchen, TillDocuments& documents,
               Preferences& preferences, const QDateTime& now) const;

    // Writes the table number into the bill and prints the ticket on the kitchen printer. True when it
    // printed: only then are its entries marked printed.
    QCoro::Task<bool> printOnKitchenPrinter(const QString& tableNo, TillPrinting& printing, const QDateTime& now) const;

private:
    KotPrintRequest request(const QString& tableNo, RollWidth width, const QDateTime& now) const;

    OrderInputRef m_bill;
    std::vector<nlohmann::ordered_json> m_entries;
};
