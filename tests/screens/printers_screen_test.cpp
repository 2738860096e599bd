// The Printers screen: reached from the drawer, one set of fields per printer, kept on Save, and a test
// page sent to a printer on the loopback.
#include "common/locator.h"
#include "controls/form_field.h"
#include "controls/printer_settings_form.h"
#include "pages/printers_page.h"
#include "platform/printer_settings_store.h"
#include "support/core/escpos_reader.h"
#include "support/core/fake_printer.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/scripted_screen_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Gives the screen a settings store on an ini file in a temporary folder, so a test starts with no
// saved printers and can look at the file itself. The helpers find controls by accessible name
// within one printer's form.
class PrintersScreen : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        answerAsSignedIn(server);
        // In place before a test opens the screen, so that the screen loads from and saves to the
        // temporary file.
        locator.replace(store);
        // Qt reports a focus widget only while one of the application's windows is active, and the
        // keyboard tests depend on it.
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    }
    // The locator is not part of the fixture and would keep the store beyond the test, so it is
    // emptied here. This also drops a store that a test put in its place.
    void TearDown() override { locator.replace<PrinterSettingsStore>(nullptr); }

    PrintersPage* openPrinters()
    {
        // Home goes underneath so that leaving the Printers screen, by Save or Escape, has a
        // screen to return to.
        window.navigator.pushAsOnly("/home");
        window.navigator.push("/printers");
        return window.top<PrintersPage>();
    }
    // The fields of "Receipt printer" or "Kitchen printer".
    QWidget* printer(const QString& section) const
    {
        // Both forms use the same field names, such as "Connection", so a search from the whole
        // screen could find the wrong printer's control.
        return findByAccessibleName<PrinterSettingsForm>(section, window.navigator.top());
    }
    void choose(const QString& section, const QString& dropDown, const QString& entry)
    {
        auto* box = findByAccessibleName<QComboBox>(dropDown, printer(section));
        ASSERT_NE(box, nullptr) << dropDown.toStdString();
        // findText gives -1 for an entry that is not offered, which the assertion turns into a
        // failure naming the entry.
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // it is emitted by hand for whatever listens to it.
        Q_EMIT box->activated(index);
    }
    void type(const QString& section, const QString& field, const QString& text)
    {
        auto* box = findByAccessibleName<QLineEdit>(field, printer(section));
        ASSERT_NE(box, nullptr) << field.toStdString();
        // Selecting everything makes the first key replace what is there, such as the default port
        // 9100. With an empty `text` no key is pressed, and the field keeps its content.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void press(const QString& name, QWidget* root)
    {
        auto* button = findByAccessibleName<QAbstractButton>(name, root);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool shown(const QString& section, const QString& name) const
    {
        const QWidget* control = findByAccessibleName(name, printer(section));
        // Asks whether the control would show if the screen did, so a hidden parent in between
        // counts as hidden. A control that is not found counts as not shown.
        return control && control->isVisibleTo(window.navigator.top());
    }
    // The message under the field named `name`, empty when there is none.
    QString messageUnder(const QString& section, const QString& name) const
    {
        const QWidget* control = findByAccessibleName(name, printer(section));
        // The message belongs to the FormField that is the control's direct parent. A missing
        // control or another kind of parent gives "<no field>", so it cannot pass for a field
        // without a message.
        const auto* field = control ? qobject_cast<const FormField*>(control->parentWidget()) : nullptr;
        return field ? field->errorText() : QStringLiteral("<no field>");
    }

    // Declared before `store`, whose initialiser needs the folder's path; members are initialised
    // in the order of their declaration.
    QTemporaryDir folder;
    std::shared_ptr<PrinterSettingsStore> store
        = std::make_shared<PrinterSettingsStore>(folder.filePath("printers.ini"));
};

} // namespace

TEST_F(PrintersScreen, TheDrawerEntryOpensTheScreenWithTheKeyboardOnTheFirstField)
{
    HomePage* home = openHome(window);
    press("Open navigation menu", home);
    press("Printers", home);
    ASSERT_EQ(window.routes(), QStringList({"/home", "/printers"}));
    // Focus may arrive only after events have run, so it is waited for before the widget is used.
    ASSERT_TRUE(TestWindow::waitUntil([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), "Connection");
    EXPECT_TRUE(printer("Receipt printer")->isAncestorOf(QApplication::focusWidget()));

    // Escape leaves the screen for the one below, where the drawer that led here must have closed
    // too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(window.routes(), QStringList({"/home"}));
    EXPECT_TRUE(TestWindow::waitUntil([&] { return !home->drawer()->isOpen(); }));
}

TEST_F(PrintersScreen, AConnectionShowsOnlyItsOwnFieldsAndTheReceiptPrinterHasItsExtras)
{
    openPrinters();
    // All the controls that depend on the connection. A case names those it shows, and the loop
    // checks that the others are hidden, so "None" must hide even the test page button.
    const QStringList connectionFields{"Host", "Port", "Device", "System printer", "Print test page"};
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"Network", {"Host", "Port", "Print test page"}},
        {"USB", {"Device", "Print test page"}},
        {"System printer", {"System printer", "Print test page"}},
        {"None", {}},
    };
    for (const QString& section : QStringList{"Receipt printer", "Kitchen printer"}) {
        for (const auto& [connection, fields] : cases) {
            choose(section, "Connection", connection);
            for (const QString& field : connectionFields)
                EXPECT_EQ(shown(section, field), fields.contains(field))
                    << section.toStdString() << " " << connection.toStdString() << ": " << field.toStdString();
        }
        // The inner loop ended on "None", so this also shows that the receipt printer's extras do
        // not depend on a connection.
        for (const QString& extra : QStringList{"Print receipt after Save", "Open cash drawer on cash sales", "UPI ID"})
            EXPECT_EQ(shown(section, extra), section == "Receipt printer") << extra.toStdString();
    }
    // Choosing a connection is enough to get a usable port or device file; nothing was typed
    // before these reads.
    choose("Kitchen printer", "Connection", "Network");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Port", printer("Kitchen printer"))->text(), "9100");
    choose("Kitchen printer", "Connection", "USB");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Device", printer("Kitchen printer"))->text(), "/dev/usb/lp0");
}

TEST_F(PrintersScreen, TheSystemPrintersAreAskedOffTheWindowsThreadAndOffered)
{
    // Atomic because the lookup writes it on another thread while this one reads it, and declared
    // before `page` so that it outlives the page whose lookup refers to it.
    std::atomic<QThread*> askedOn = nullptr;
    // The page takes the lookup of system printers as a function, so the test need not depend on
    // the printers installed on the machine.
    PrintersPage page([&askedOn] {
        askedOn = QThread::currentThread();
        return QStringList{"Front desk", "Kitchen TM"};
    });
    auto* queues = findByAccessibleName<QComboBox>("System printer", &page);
    ASSERT_NE(queues, nullptr);
    // The list is filled after the page is built, once the lookup's answer is back.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return queues->count() == 2; }));
    EXPECT_NE(askedOn.load(), QApplication::instance()->thread());
    EXPECT_EQ(queues->itemText(1), "Kitchen TM");
    EXPECT_EQ(queues->currentIndex(), -1) << "none chosen for the user";
}

TEST_F(PrintersScreen, SavedSettingsAreWhatTheScreenShowsWhenItOpensAgain)
{
    openPrinters();
    choose("Receipt printer", "Connection", "Network");
    type("Receipt printer", "Host", "192.168.1.50");
    type("Receipt printer", "Port", "9101");
    // Chosen before the paper on purpose: picking 58 mm afterwards replaces this 42 with 32, which
    // the check before Save and the stored record both show.
    choose("Receipt printer", "Characters per line", "42");
    choose("Receipt printer", "Paper", "58 mm");
    choose("Receipt printer", "Code page", "CP858");
    // A press flips a check box: the drawer goes from off to on, and the cut on the next line from
    // on to off.
    press("Open cash drawer on cash sales", printer("Receipt printer"));
    press("Cut paper after printing", printer("Receipt printer"));
    type("Receipt printer", "UPI ID", "sharma@okbank");
    choose("Kitchen printer", "Connection", "USB");
    type("Kitchen printer", "Device", "/dev/usb/lp1");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Characters per line", printer("Receipt printer"))->currentText(), "32")
        << "the paper sets its own characters a line";
    press("Save", window.navigator.top());
    EXPECT_EQ(window.routes(), QStringList({"/home"}));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>({"Printers saved"}));

    // Members not named here keep their defaults, and the whole record is compared, so a setting
    // that Save changed unasked would show up.
    const PrinterSettings receipt{.connection
                                  = {.kind = PrinterConnectionKind::network, .host = "192.168.1.50", .port = 9101},
                                  .paper = PaperWidth::mm58,
                                  .columns = 32,
                                  .codePage = EscPosCodePage::cp858,
                                  .cut = false,
                                  .openDrawerOnCash = true,
                                  .upiId = "sharma@okbank"};
    EXPECT_EQ(store->load(PrinterRole::receipt), receipt);
    // A second store on the same file reads the kitchen printer back, which proves that the
    // settings reached the disk and not just the first store's memory.
    EXPECT_EQ(PrinterSettingsStore(folder.filePath("printers.ini")).load(PrinterRole::kitchen).connection.device,
              "/dev/usb/lp1");

    // Save closed the earlier screen, so these controls are new ones filled from the store.
    window.navigator.push("/printers");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Connection", printer("Receipt printer"))->currentText(), "Network");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Host", printer("Receipt printer"))->text(), "192.168.1.50");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Port", printer("Receipt printer"))->text(), "9101");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Paper", printer("Receipt printer"))->currentText(), "58 mm");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Code page", printer("Receipt printer"))->currentText(), "CP858");
    EXPECT_FALSE(findByAccessibleName<QCheckBox>("Cut paper after printing", printer("Receipt printer"))->isChecked());
    // Not touched above, so this is the default coming back unchanged.
    EXPECT_TRUE(findByAccessibleName<QCheckBox>("Print receipt after Save", printer("Receipt printer"))->isChecked());
    EXPECT_EQ(findByAccessibleName<QLineEdit>("UPI ID", printer("Receipt printer"))->text(), "sharma@okbank");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Connection", printer("Kitchen printer"))->currentText(), "USB");
    EXPECT_TRUE(shown("Kitchen printer", "Device"));
}

TEST_F(PrintersScreen, ASettingsFileThatCannotBeWrittenSaysSoAndKeepsWhatWasChosen)
{
    QFile blocker(folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the settings' folder would be
    blocker.close();
    // Replaced before the screen opens. A path through a plain file cannot be created whatever the
    // user's rights, so writing fails even for an administrator, which a read-only folder would
    // not ensure.
    locator.replace(std::make_shared<PrinterSettingsStore>(folder.filePath("not-a-folder/printers.ini")));
    openPrinters();
    choose("Kitchen printer", "Connection", "USB");
    press("Save", window.navigator.top());
    EXPECT_EQ(window.noticeTexts(),
              std::vector<QString>({"Printers not saved: this till's settings file cannot be written"}));
    // Unlike a successful Save, this one leaves the screen open, with the choice still there to be
    // saved again.
    ASSERT_EQ(window.routes(), QStringList({"/home", "/printers"}));
    EXPECT_EQ(findByAccessibleName<QComboBox>("Connection", printer("Kitchen printer"))->currentText(), "USB");
}

TEST_F(PrintersScreen, AProblemShowsUnderItsFieldAndNothingIsStored)
{
    // One wrong entry: the form and connection to choose, the field to fill, the text for it and
    // the message expected beneath.
    struct Case {
        const char* section;
        const char* connection;
        const char* field;
        const char* text;
        const char* words;
    };
    // The values fail for different reasons: an empty text means nothing is typed, port 0 lies
    // just below the range, "lp0" is not a full path, and "sharma upi" has no @.
    const Case cases[] = {
        {"Receipt printer", "Network", "Host", "", "Enter the printer's address"},
        {"Kitchen printer", "Network", "Host", "", "Enter the printer's address"},
        {"Receipt printer", "Network", "Port", "0", "The port is a number from 1 to 65535"},
        {"Kitchen printer", "USB", "Device", "lp0", "Enter the printer's device file, such as /dev/usb/lp0"},
        {"Receipt printer", "None", "UPI ID", "sharma upi", "Enter a UPI ID such as shop@upi"},
    };
    window.navigator.pushAsOnly("/home");
    // A case opens its own screen and pops it at the end, so the wrong text of one case is gone
    // before the next.
    for (const Case& c : cases) {
        window.navigator.push("/printers");
        choose(c.section, "Connection", c.connection);
        // A good host leaves the port as the one wrong field; an empty host would be a problem of
        // its own.
        if (QString(c.connection) == "Network" && QString(c.field) != "Host")
            type(c.section, "Host", "10.0.0.9");
        type(c.section, c.field, c.text);
        QTest::keyClick(findByAccessibleName<QLineEdit>(c.field, printer(c.section)), Qt::Key_Return); // Enter saves
        EXPECT_EQ(messageUnder(c.section, c.field), c.words) << c.field;
        EXPECT_EQ(window.routes(), QStringList({"/home", "/printers"})) << "the screen stays with what was typed";
        EXPECT_EQ(findByAccessibleName<QLineEdit>(c.field, printer(c.section))->text(), c.text);
        // The file is shared by all the cases, so it must still be missing after several refused
        // saves.
        EXPECT_FALSE(QFile::exists(folder.filePath("printers.ini"))) << c.field;
        EXPECT_TRUE(window.noticeTexts().empty());
        window.navigator.pop();
    }

    window.navigator.push("/printers");
    // No system printer is preselected, so Save finds none chosen even on a machine that has some.
    choose("Kitchen printer", "Connection", "System printer");
    press("Save", window.navigator.top());
    EXPECT_EQ(messageUnder("Kitchen printer", "System printer"), "Choose a system printer");
    EXPECT_FALSE(QFile::exists(folder.filePath("printers.ini")));
}

TEST_F(PrintersScreen, ATestPageReachesThePrinterWithTheShopsNameAndACut)
{
    FakePrinter fake;
    openPrinters();
    choose("Kitchen printer", "Connection", "Network");
    type("Kitchen printer", "Host", "127.0.0.1");
    // The fake printer's own port is typed in place of the default 9100, so the page goes to it
    // over the loopback.
    type("Kitchen printer", "Port", QString::number(fake.port()));
    choose("Kitchen printer", "Paper", "58 mm");
    press("Print test page", printer("Kitchen printer"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.notices(),
              (std::vector<std::pair<NoticeKind, QString>>{{NoticeKind::success, "Test page printed"}}));
    // The notice may come before the fake printer has read everything, so the bytes are parsed
    // again and again until the cut, which ends the page, is there.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return readEscPos(fake.received()).cuts == 1; }));
    const EscPosJob page = readEscPos(fake.received());
    ASSERT_FALSE(page.lines.empty());
    EXPECT_EQ(page.lines.front().text, "Sharma Store");
    // The paper was chosen on the screen but not saved, so this line shows that the test page uses
    // the fields as they stand.
    EXPECT_TRUE(std::any_of(page.lines.begin(), page.lines.end(),
                            [](const EscPosLine& line) { return line.text == "Paper: 58 mm"; }));
    EXPECT_EQ(window.routes(), QStringList({"/home", "/printers"}));
    EXPECT_FALSE(QFile::exists(folder.filePath("printers.ini"))) << "a test page saves nothing";
}

TEST_F(PrintersScreen, ATestPageTheRefusingPrinterDidNotTakeSaysWhy)
{
    openPrinters();
    choose("Receipt printer", "Connection", "Network");
    type("Receipt printer", "Host", "127.0.0.1");
    // A port with no listener refuses the connection at once, so the failure does not hang on a
    // timeout.
    type("Receipt printer", "Port", QString::number(closedPort()));
    press("Print test page", printer("Receipt printer"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    ASSERT_EQ(window.notices().size(), 1u);
    EXPECT_EQ(window.notices().front().first, NoticeKind::error);
    // The reason's wording can differ between systems, so the test checks the fixed beginning and
    // then, by length, that something follows it.
    EXPECT_TRUE(window.notices().front().second.startsWith("Test page not printed: "))
        << window.notices().front().second.toStdString();
    EXPECT_GT(window.notices().front().second.size(), QString("Test page not printed: ").size()) << "with a reason";
}
