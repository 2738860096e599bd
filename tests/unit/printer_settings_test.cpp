// The till's printers: what makes settings unusable, and how they are kept between runs.
#include "models/printer_settings.h"
#include "platform/printer_settings_store.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Port, paper, code page, cut and drawer all differ from their defaults, and 42 columns is not
// what 58 mm paper would get by itself. A value lost on saving therefore cannot pass unnoticed by
// reading as its default.
PrinterSettings networkReceiptPrinter()
{
    return {.connection = {.kind = PrinterConnectionKind::network, .host = "192.168.1.50", .port = 9101},
            .paper = PaperWidth::mm58,
            .columns = 42,
            .codePage = EscPosCodePage::cp858,
            .cut = false,
            .printAfterSave = false,
            .openDrawerOnCash = true,
            .upiId = "sharma@okbank"};
}

// The device path plays no part in a system connection but is filled in anyway, so the round trip
// also proves that fields of the unselected kinds are kept.
PrinterSettings systemKitchenPrinter()
{
    return {.connection = {.kind = PrinterConnectionKind::system, .device = "/dev/usb/lp3", .queue = "Kitchen TM"},
            .columns = 32};
}

// Gives each test its own folder, removed afterwards, so no settings carry over from one test to
// the next.
class PrinterSettingsFile : public ::testing::Test {
protected:
    QString path() const { return m_folder.filePath("printers.ini"); }
    // Writes one raw value past the store, as a hand edit would. The QSettings is destroyed on
    // return, which puts the value into the file before a store reads it.
    void write(const QString& group, const QString& key, const QString& value) const
    {
        QSettings file(path(), QSettings::IniFormat);
        file.setValue(group + '/' + key, value);
    }

private:
    QTemporaryDir m_folder;
};

} // namespace

// fieldProblem names the offending field and problem gives the words for the user; both must agree
// on whether there is a problem. Having no printer at all is usable, and a connection's fields are
// checked according to its kind.
TEST(PrinterSettings, EachProblemNamesItsFieldAndUsableSettingsHaveNone)
{
    struct Case {
        const char* name;
        std::function<void(PrinterSettings&)> change;
        std::optional<PrinterSettingsField> field;
        const char* words;
    };
    using Kind = PrinterConnectionKind;
    // The two port cases sit just outside the range 1 to 65535. A host of blanks counts as
    // missing, and a UPI ID needs exactly one @ with text after it and no spaces.
    const Case cases[] = {
        {"no printer", [](PrinterSettings&) {}, std::nullopt, ""},
        {"network printer", [](PrinterSettings& s) { s.connection = {.kind = Kind::network, .host = "10.0.0.9"}; },
         std::nullopt, ""},
        {"network without host", [](PrinterSettings& s) { s.connection = {.kind = Kind::network, .host = "  "}; },
         PrinterSettingsField::host, "Enter the printer's address"},
        {"port 0", [](PrinterSettings& s) { s.connection = {.kind = Kind::network, .host = "p", .port = 0}; },
         PrinterSettingsField::port, "The port is a number from 1 to 65535"},
        {"port 65536", [](PrinterSettings& s) { s.connection = {.kind = Kind::network, .host = "p", .port = 65536}; },
         PrinterSettingsField::port, "The port is a number from 1 to 65535"},
        {"relative device", [](PrinterSettings& s) { s.connection = {.kind = Kind::usb, .device = "lp0"}; },
         PrinterSettingsField::device, "Enter the printer's device file, such as /dev/usb/lp0"},
        {"no queue", [](PrinterSettings& s) { s.connection.kind = Kind::system; }, PrinterSettingsField::queue,
         "Choose a system printer"},
        {"40 columns", [](PrinterSettings& s) { s.columns = 40; }, PrinterSettingsField::columns,
         "Characters per line are 32, 42 or 48"},
        {"UPI ID", [](PrinterSettings& s) { s.upiId = "sharma.store@okhdfc"; }, std::nullopt, ""},
        {"UPI ID without @", [](PrinterSettings& s) { s.upiId = "sharma"; }, PrinterSettingsField::upiId,
         "Enter a UPI ID such as shop@upi"},
        {"UPI ID with a space", [](PrinterSettings& s) { s.upiId = "sharma store@upi"; }, PrinterSettingsField::upiId,
         "Enter a UPI ID such as shop@upi"},
        {"UPI ID without a handle", [](PrinterSettings& s) { s.upiId = "sharma@"; }, PrinterSettingsField::upiId,
         "Enter a UPI ID such as shop@upi"},
        {"UPI ID with two @", [](PrinterSettings& s) { s.upiId = "a@b@c"; }, PrinterSettingsField::upiId,
         "Enter a UPI ID such as shop@upi"},
    };
    for (const Case& c : cases) {
        // Starting from the defaults, each case changes one thing, so a reported problem can only
        // come from that change.
        PrinterSettings settings;
        c.change(settings);
        const std::optional<PrinterSettingsProblem> problem = settings.fieldProblem();
        // Must be an ASSERT: the dereference of c.field below is valid only if both optionals
        // agree.
        ASSERT_EQ(problem.has_value(), c.field.has_value()) << c.name;
        EXPECT_EQ(settings.problem().value_or(QString()), QString(c.words)) << c.name;
        if (problem) {
            EXPECT_EQ(problem->field, *c.field) << c.name;
        }
    }
}

TEST_F(PrinterSettingsFile, BothPrintersComeBackAsSavedUnderTheirOwnGroups)
{
    // Separate store objects save the two roles, so the second save has to leave the first one's
    // group in the file.
    PrinterSettingsStore(path()).save(PrinterRole::receipt, networkReceiptPrinter());
    PrinterSettingsStore(path()).save(PrinterRole::kitchen, systemKitchenPrinter());

    const PrinterSettingsStore again(path());
    EXPECT_EQ(again.load(PrinterRole::receipt), networkReceiptPrinter());
    EXPECT_EQ(again.load(PrinterRole::kitchen), systemKitchenPrinter());

    // Reads the raw keys and words because they are the stored format. If one were renamed,
    // settings already saved would no longer be recognised and would read as defaults.
    const QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("printers/receipt/connection").toString(), "network");
    EXPECT_EQ(file.value("printers/receipt/host").toString(), "192.168.1.50");
    EXPECT_EQ(file.value("printers/receipt/paper").toString(), "58mm");
    EXPECT_EQ(file.value("printers/receipt/codePage").toString(), "cp858");
    EXPECT_EQ(file.value("printers/receipt/upiId").toString(), "sharma@okbank");
    EXPECT_EQ(file.value("printers/kitchen/connection").toString(), "system");
    EXPECT_EQ(file.value("printers/kitchen/queue").toString(), "Kitchen TM");
}

// A missing file is no error, and loading must not create one.
TEST_F(PrinterSettingsFile, NothingStoredReadsAsTheDefaults)
{
    const PrinterSettingsStore store(path());
    EXPECT_EQ(store.load(PrinterRole::receipt), PrinterSettings());
    EXPECT_EQ(store.load(PrinterRole::kitchen), PrinterSettings());
    EXPECT_FALSE(QFile::exists(path())) << "reading writes nothing";
}

// A value someone broke by hand reads as its default; the other values stay as stored.
TEST_F(PrinterSettingsFile, AnUnreadableValueReadsAsItsDefault)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const PrinterSettings&)> isDefault;
    };
    // The fallback for columns depends on the paper: 40 becomes 32 on the stored 58 mm. An unknown
    // paper turns into 80 mm but leaves the stored 42 columns alone, as that count is valid in
    // itself. A port of 70000 is a number yet out of range, so it is treated like abc.
    const Case cases[] = {
        {"port", "abc", [](const PrinterSettings& s) { return s.connection.port == 9100; }},
        {"port", "70000", [](const PrinterSettings& s) { return s.connection.port == 9100; }},
        {"columns", "40", [](const PrinterSettings& s) { return s.columns == 32; }}, // the 58 mm paper's
        {"connection", "bluetooth", [](const PrinterSettings& s) { return !s.connection.isSet(); }},
        {"paper", "110mm", [](const PrinterSettings& s) { return s.paper == PaperWidth::mm80 && s.columns == 42; }},
        {"codePage", "cp1252", [](const PrinterSettings& s) { return s.codePage == EscPosCodePage::cp437; }},
        {"cut", "maybe", [](const PrinterSettings& s) { return s.cut; }},
        {"openDrawerOnCash", "2", [](const PrinterSettings& s) { return !s.openDrawerOnCash; }},
    };
    for (const Case& c : cases) {
        // Saving the full settings again overwrites the value broken in the previous round, so
        // that just one is bad at a time.
        PrinterSettingsStore(path()).save(PrinterRole::receipt, networkReceiptPrinter());
        write("printers/receipt", c.key, c.value);
        const PrinterSettings read = PrinterSettingsStore(path()).load(PrinterRole::receipt);
        EXPECT_TRUE(c.isDefault(read)) << c.key << "=" << c.value;
        // Host and UPI ID stand for the untouched values: one bad entry must not make the whole
        // group fall back to defaults.
        EXPECT_EQ(read.connection.host, "192.168.1.50") << c.key;
        EXPECT_EQ(read.upiId, "sharma@okbank") << c.key;
    }
    // Nothing else is stored for the kitchen printer, so its paper reads as the default 80 mm, and
    // the invalid 40 falls back to that width's 48, not to the 32 seen above.
    write("printers/kitchen", "columns", "40");
    EXPECT_EQ(PrinterSettingsStore(path()).load(PrinterRole::kitchen).columns, 48) << "the 80 mm paper's";
}
