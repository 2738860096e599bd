#pragma once
#include <QTableWidget>
#include <qcoro/qcorotask.h>

class PrintQueue;
class TillPrinting;

// The jobs waiting for their printer, one row each (what, when, why it did not print), redrawn as
// the queue changes; each offers "Print again" and "Remove" (after "Are you sure?").
class UnprintedJobsList : public QTableWidget {
    Q_OBJECT
public:
    UnprintedJobsList(PrintQueue& queue, TillPrinting& printing, QWidget* parent = nullptr);

private:
    void refresh();
    QCoro::Task<> printAgain(qint64 id);
    QCoro::Task<> remove(qint64 id, QString title);

    PrintQueue& m_queue;
    TillPrinting& m_printing;
};
