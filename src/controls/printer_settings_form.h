#pragma once
#include "models/printer_settings.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class CustomButton;
class CustomDropDownField;
class CustomTextField;
class TickRow;

// One printer's settings as the Printers screen edits them: the connection and only its own fields,
// the paper, characters per line, code page and cut; for the receipt printer also printing after Save,
// the cash drawer and the UPI ID; and "Print test page". Its fields belong to the Form around it, and
// each shows the settings' problem that is about it.
class PrinterSettingsForm : public QWidget {
    Q_OBJECT
public:
    PrinterSettingsForm(PrinterRole role, const PrinterSettings& settings, QWidget* parent = nullptr);

    PrinterRole role() const { return m_role; }
    // The settings as the fields show them.
    const PrinterSettings& settings() const { return m_settings; }
    // The queues the "System printer" drop-down offers.
    void setSystemQueues(const QStringList& queues);
    // Shows each shown field's problem under it; true when there is none.
    bool validate();

Q_SIGNALS:
    void testPageRequested();

private:
    // The message under `field`'s control: the settings' problem when it is about that field.
    std::optional<QString> _problemOf(PrinterSettingsField field) const;
    CustomTextField* _textField(const QString& label, const QString& hint, const QString& value,
                                PrinterSettingsField field, std::function<void(const QString&)> onChanged);
    // `field`: the settings' field whose problem shows under it, if any.
    CustomDropDownField* _dropDown(const QString& label, const QStringList& items, const QString& value,
                                   std::function<void(const QString&)> onChanged,
                                   std::optional<PrinterSettingsField> field = std::nullopt);
    TickRow* _tick(const QString& title, bool PrinterSettings::*flag);
    // Only the chosen connection's fields show.
    void _showConnectionFields();
    void _choosePaper(const QString& paper);

    PrinterRole m_role;
    PrinterSettings m_settings;
    std::map<PrinterConnectionKind, QList<QWidget*>> m_connectionFields;
    CustomDropDownField* m_queue = nullptr;
    CustomDropDownField* m_columns = nullptr;
    CustomButton* m_testPage = nullptr;
};
