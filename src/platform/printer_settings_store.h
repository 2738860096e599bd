#pragma once
#include "models/printer_settings.h"

#include <QString>
#include <memory>

// The till's printers, kept between runs in the settings of this machine's user (`QSettings`, in
// ~/.config/Kestrova/printers.conf), under "printers/receipt" and "printers/kitchen". A value that is
// missing or unreadable reads as its default.
class PrinterSettingsStore {
public:
    // `file`: an INI file to keep them in (tests); empty: the till's own settings file.
    explicit PrinterSettingsStore(QString file = {});
    // The run's store (`locator.get<PrinterSettingsStore>()`); tests put one on a file of their own.
    static std::unique_ptr<PrinterSettingsStore> createDefault();

    PrinterSettings load(PrinterRole role) const;
    // False when the file could not be written.
    bool save(PrinterRole role, const PrinterSettings& settings);

private:
    QString m_file;
};
