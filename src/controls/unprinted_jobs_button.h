#pragma once
#include <QPushButton>

class PrintQueue;
class TillPrinting;

// "N not printed": the receipts and kitchen tickets waiting for their printer, hidden when none; a
// click lists them (UnprintedJobsList) with "Print again".
class UnprintedJobsButton : public QPushButton {
    Q_OBJECT
public:
    UnprintedJobsButton(PrintQueue& queue, TillPrinting& printing, QWidget* parent = nullptr);

    // The list of waiting jobs, as a modal dialog.
    void showList();

private:
    void refresh();

    PrintQueue& m_queue;
    TillPrinting& m_printing;
};
