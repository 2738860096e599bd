#pragma once
#include "documents/till_documents.h"
#include "models/printer_settings.h"
#include "models/user.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class KotCubit;
class PrintQueue;
struct PrintJob;

// The till's direct printing: receipts on the receipt printer, kitchen tickets on the kitchen printer,
// the cash drawer. Jobs are made and sent off the window's thread; a job the printer does not take
// shows one notice ("Receipt not printed: <reason>") and waits in the print queue for "Print again".
class TillPrinting : public QObject {
    Q_OBJECT
public:
    TillPrinting(PrintQueue& queue, KotCubit& kitchen);

    bool hasPrinter(PrinterRole role) const;
    // After a sale's Save: its receipt when "Print receipt after Save" is on (the seller read from the
    // web service once a shop), and the drawer for a "Cash" sale when "Open cash drawer on cash sales" is.
    void afterSale(InvoiceShareRequest sale);
    // "Print receipt": the receipt whatever "Print receipt after Save" says; the drawer stays shut.
    void printReceipt(const User& seller, InvoiceShareRequest sale);
    // The ticket on the kitchen printer; its entries are marked printed only once the printer took
    // every byte. True when it printed.
    QCoro::Task<bool> printKitchenTicket(KotPrintRequest ticket, QString orderId);
    // Sends a queued job again (once, however often it is asked while on its way); it leaves the queue
    // once printed. True when it printed.
    QCoro::Task<bool> printAgain(qint64 id);
    // Another shop signs in: its details are read again at the next receipt.
    void forgetSeller() { m_seller.reset(); }

private:
    QCoro::Task<> _printSale(InvoiceShareRequest sale, std::optional<User> seller, bool receipt, bool drawer,
                             bool sayPrinted);
    QCoro::Task<User> _seller();
    // Sends `bytes` (and `after`, which is not kept when it fails) to the job's printer; a job that does
    // not print is queued as `job`, with one notice.
    QCoro::Task<bool> _deliver(PrintJob job, QByteArray after);

    PrintQueue& m_queue;
    KotCubit& m_kitchen;
    std::optional<User> m_seller; // of the signed-in shop, read once
    QSet<qint64> m_sendingAgain; // queued jobs on their way to the printer
};
