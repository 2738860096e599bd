#pragma once
#include "app/screen.h"
#include "platform/printer_transport.h"

#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class Form;
class PrinterSettingsForm;

// "/printers": the till's receipt printer and kitchen printer, each with its connection, paper and
// "Print test page"; "Save" keeps both on this machine.
class PrintersPage : public Screen {
    Q_OBJECT
public:
    // `listQueues`: the system's print queues, asked off the window's thread.
    explicit PrintersPage(std::function<QStringList()> listQueues = systemPrinterQueues, QWidget* parent = nullptr);

private:
    QWidget* _section(const QString& title, PrinterSettingsForm* printer);
    void _onTapSave();
    QCoro::Task<> _printTestPage(PrinterSettingsForm* printer);

    Form* m_form;
    PrinterSettingsForm* m_receipt;
    PrinterSettingsForm* m_kitchen;
    bool m_printing = false;
};
