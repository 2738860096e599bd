/*
 * Keeps the settings of each printer role in its own group of a QSettings file, with choices
 * written as fixed words through small tables. save() and load() have to agree on the keys. load()
 * checks each value by itself, so one bad entry falls back without losing the others. Both open
 * the settings anew on each call, and the store itself holds nothing but the file name.
 */
#include "platform/printer_settings_store.h"

#include <QSettings>
#include <array>
#include <utility>

namespace {

// How each choice is written in the settings file.
constexpr std::array connectionKeys{
    std::pair{PrinterConnectionKind::none, "none"},
    std::pair{PrinterConnectionKind::network, "network"},
    std::pair{PrinterConnectionKind::usb, "usb"},
    std::pair{PrinterConnectionKind::system, "system"},
};
constexpr std::array paperKeys{std::pair{PaperWidth::mm58, "58mm"}, std::pair{PaperWidth::mm80, "80mm"}};
constexpr std::array codePageKeys{std::pair{EscPosCodePage::cp437, "cp437"}, std::pair{EscPosCodePage::cp858, "cp858"}};

// A choice without a row in its table gives a null string, which storedChoice() later reads as the
// fallback. A new enum value therefore needs a row here to survive a save.
template <typename Choice, std::size_t count>
QString choiceKey(const std::array<std::pair<Choice, const char*>, count>& keys, Choice choice)
{
    for (const auto& [known, key] : keys)
        if (known == choice)
            return QLatin1String(key);
    return {};
}

// The inverse of choiceKey(). The match is exact: "58mm" gives mm58, while "58MM" gives
// `fallback`, and so does a missing value, since it converts to an empty text that no row holds.
template <typename Choice, std::size_t count>
Choice storedChoice(const std::array<std::pair<Choice, const char*>, count>& keys, const QVariant& stored,
                    Choice fallback)
{
    for (const auto& [known, key] : keys)
        if (stored.toString() == QLatin1String(key))
            return known;
    return fallback;
}

// Any role other than receipt lands in the kitchen group.
QString printerGroup(PrinterRole role)
{
    return role == PrinterRole::receipt ? QStringLiteral("printers/receipt") : QStringLiteral("printers/kitchen");
}

// The till's own file by default: ~/.config/Kestrova/printers.conf.
std::unique_ptr<QSettings> settingsFile(const QString& file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrova"),
                                           QStringLiteral("printers"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// A whole number within [least, most]; `fallback` for anything else.
int storedNumber(const QVariant& stored, int least, int most, int fallback)
{
    bool isNumber = false;
    // Converts by way of text, because an INI file hands numbers back as strings. With the limits
    // 1 and 65535, "9100" gives 9100, while "0", "70000" and "abc" give `fallback`; a number too
    // large for int also clears the flag.
    const int number = stored.toString().toInt(&isNumber);
    return isNumber && number >= least && number <= most ? number : fallback;
}

// Accepts just the two words that QSettings writes for a bool; "1" or "yes" gives `fallback`.
bool storedFlag(const QVariant& stored, bool fallback)
{
    const QString text = stored.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

QString storedText(const QVariant& stored, const QString& fallback)
{
    // A key that is present but empty counts as stored, so a text that was cleared on purpose does
    // not come back as the default.
    return stored.isValid() ? stored.toString() : fallback;
}

} // namespace

PrinterSettingsStore::PrinterSettingsStore(QString file) : m_file(std::move(file))
{}

std::unique_ptr<PrinterSettingsStore> PrinterSettingsStore::createDefault()
{
    return std::make_unique<PrinterSettingsStore>();
}

PrinterSettings PrinterSettingsStore::load(PrinterRole role) const
{
    const std::unique_ptr<QSettings> file = settingsFile(m_file);
    file->beginGroup(printerGroup(role));
    // An untouched PrinterSettings supplies the defaults, so they are defined in one place; only
    // the columns get theirs from the paper width.
    const PrinterSettings fallback;
    PrinterSettings settings;
    PrinterConnection& connection = settings.connection;
    connection.kind = storedChoice(connectionKeys, file->value("connection"), fallback.connection.kind);
    connection.host = storedText(file->value("host"), fallback.connection.host);
    connection.port = storedNumber(file->value("port"), 1, 65535, fallback.connection.port);
    connection.device = storedText(file->value("device"), fallback.connection.device);
    connection.queue = storedText(file->value("queue"), fallback.connection.queue);
    settings.paper = storedChoice(paperKeys, file->value("paper"), fallback.paper);
    // Missing or unreadable columns become 0, which is none of the accepted widths, so the default
    // for the paper applies; a stored 40 ends the same way. The paper has to be read before this
    // step.
    const int columns = storedNumber(file->value("columns"), 0, 255, 0);
    settings.columns
        = columns == 32 || columns == 42 || columns == 48 ? columns : PrinterSettings::defaultColumns(settings.paper);
    settings.codePage = storedChoice(codePageKeys, file->value("codePage"), fallback.codePage);
    settings.cut = storedFlag(file->value("cut"), fallback.cut);
    settings.printAfterSave = storedFlag(file->value("printAfterSave"), fallback.printAfterSave);
    settings.openDrawerOnCash = storedFlag(file->value("openDrawerOnCash"), fallback.openDrawerOnCash);
    settings.upiId = storedText(file->value("upiId"), fallback.upiId);
    return settings;
}

// Writes the values as they are given, without range checks; those happen in load(). A port of
// 70000 would be stored but read back as the default port.
bool PrinterSettingsStore::save(PrinterRole role, const PrinterSettings& settings)
{
    const std::unique_ptr<QSettings> file = settingsFile(m_file);
    file->beginGroup(printerGroup(role));
    const PrinterConnection& connection = settings.connection;
    file->setValue("connection", choiceKey(connectionKeys, connection.kind));
    file->setValue("host", connection.host);
    file->setValue("port", connection.port);
    file->setValue("device", connection.device);
    file->setValue("queue", connection.queue);
    file->setValue("paper", choiceKey(paperKeys, settings.paper));
    file->setValue("columns", settings.columns);
    file->setValue("codePage", choiceKey(codePageKeys, settings.codePage));
    file->setValue("cut", settings.cut);
    file->setValue("printAfterSave", settings.printAfterSave);
    file->setValue("openDrawerOnCash", settings.openDrawerOnCash);
    file->setValue("upiId", settings.upiId);
    file->endGroup();
    // setValue() may leave changes in memory. sync() writes them out now, and status() is read
    // after it so that a failed write is seen.
    file->sync();
    return file->status() == QSettings::NoError;
}
