/*
 * Lets the user set up a receipt and a kitchen printer side by side, try each with the settings on
 * the screen, saved or not, and store both. Stored settings fill the two sections at construction,
 * while the system's print queues are listed on a worker thread and reach both sections when they
 * arrive. Saving checks both sections before it writes either. One flag shared by the sections
 * keeps test prints from overlapping.
 */
#include "pages/printers_page.h"

#include "app/owned_task.h"
#include "app/text_style.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/form.h"
#include "controls/page_scroll_area.h"
#include "controls/printer_settings_form.h"
#include "controls/top_bar.h"
#include "documents/escpos_test_page.h"
#include "models/user.h"
#include "platform/printer_settings_store.h"
#include "services/user_service.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

// The signed-in business's name for the test page; "Kestrova" when it has none or "/me" fails.
QCoro::Task<QString> testPageShopName()
{
    const QString fallback = QStringLiteral("Kestrova");
    try {
        const api::Reply reply = co_await UserService().me();
        // A status of 300 or more is not an exception here: it falls through to the last line, as
        // a caught failure does, so the caller gets a name in each of these cases.
        if (reply.status() < 300)
            co_return User::fromMap(reply.body.at("user")).businessName.value_or(fallback);
    } catch (const std::exception& failure) {
        qCInfo(lcUi) << "test page without the shop's name:" << failure.what();
    }
    co_return fallback;
}

QCoro::Task<QStringList> queuesOffThread(std::function<QStringList()> listQueues)
{
    // The function is moved into the worker, so the listing depends on nothing of the page.
    // Awaiting the future lets the event loop go on while a slow print system answers.
    const QFuture<QStringList> listing = QtConcurrent::run(std::move(listQueues));
    co_return co_await listing;
}

QCoro::Task<PrintOutcome> printedOffThread(PrinterConnection connection, QByteArray job)
{
    // connection and job are parameters by value and live in the coroutine until the outcome is
    // there.
    const QFuture<PrintOutcome> sending = sendRawJobInBackground(connection, job);
    co_return co_await sending;
}

} // namespace

PrintersPage::PrintersPage(std::function<QStringList()> listQueues, QWidget* parent) : Screen(parent), m_form(new Form)
{
    setAutoFillBackground(true);
    // The store is read here once; later edits stay in the two forms until _onTapSave writes them
    // back.
    const PrinterSettingsStore& store = locator.get<PrinterSettingsStore>();
    m_receipt = new PrinterSettingsForm(PrinterRole::receipt, store.load(PrinterRole::receipt));
    m_kitchen = new PrinterSettingsForm(PrinterRole::kitchen, store.load(PrinterRole::kitchen));

    auto* sections = new QHBoxLayout;
    sections->setSpacing(40);
    sections->addWidget(_section(QStringLiteral("Receipt printer"), m_receipt), 0, Qt::AlignTop);
    sections->addWidget(_section(QStringLiteral("Kitchen printer"), m_kitchen), 0, Qt::AlignTop);
    sections->addStretch();
    auto* body = new QVBoxLayout(m_form);
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(20);
    body->addLayout(sections);
    body->addWidget(new CustomButton({.title = QStringLiteral("Save"),
                                      .padding = QMargins(10, 10, 10, 10),
                                      .onPressed = [this] { _onTapSave(); }}),
                    0, Qt::AlignHCenter);
    body->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(QStringLiteral("Printers"), this));
    layout->addWidget(pageScrollArea(m_form, this), 1);

    // Each connection captures its own printer pointer, so one handler serves both sections and
    // tests the one that asked.
    for (PrinterSettingsForm* printer : {m_receipt, m_kitchen})
        connect(printer, &PrinterSettingsForm::testPageRequested, this,
                [this, printer] { tasks::runFor(this, _printTestPage(printer)); });
    // Started last, when both sections exist. The page can already be used with the stored
    // settings, and the callback adds the queue names to both sections from a single listing.
    tasks::runFor(this, queuesOffThread(std::move(listQueues)), [this](const QStringList& queues) {
        m_receipt->setSystemQueues(queues);
        m_kitchen->setSystemQueues(queues);
    });
}

QWidget* PrintersPage::_section(const QString& title, PrinterSettingsForm* printer)
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QLabel(title, section);
    heading->setFont(largeTitleStyle().withWeight(700).font());
    column->addWidget(heading);
    // The forms are alike, so the section's title as accessible name tells a screen reader user
    // which printer a form belongs to.
    printer->setAccessibleName(title);
    column->addWidget(printer);
    return section;
}

void PrintersPage::_onTapSave()
{
    if (!m_form->validate())
        return;
    const auto& notices = locator.get<GlobalServices>();
    // Both sections are checked before anything is written, and the first problem found ends the
    // save with its message.
    for (const PrinterSettingsForm* printer : {m_receipt, m_kitchen}) {
        // A problem with no field of its own on the screen.
        if (const std::optional<QString> problem = printer->settings().problem()) {
            notices.errorSnackBar(*problem);
            return;
        }
    }
    auto& store = locator.get<PrinterSettingsStore>();
    // Both writes have to succeed. The && stops at the first failure, so the kitchen settings are
    // not attempted when the receipt settings could not be written.
    const bool saved
        = store.save(PrinterRole::receipt, m_receipt->settings()) && store.save(PrinterRole::kitchen, m_kitchen->settings());
    if (!saved) {
        notices.errorSnackBar(QStringLiteral("Printers not saved: this till's settings file cannot be written"));
        return; // what was chosen stays on the screen
    }
    notices.successSnackBar(QStringLiteral("Printers saved"));
    // The page closes only after a stored save; each earlier return keeps it open with its
    // entries.
    closeScreen();
}

QCoro::Task<> PrintersPage::_printTestPage(PrinterSettingsForm* printer)
{
    // Only the asking section is validated, so an unfinished kitchen printer does not block a
    // receipt test. A request during a running test, from either section, is ignored.
    if (m_printing || !printer->validate())
        co_return;
    // Set before the first suspension; otherwise a second click during the name lookup would start
    // another job. The exit handler below clears it on each way out, early or late.
    m_printing = true;
    const auto idle = tasks::atExit(this, [this] { m_printing = false; });
    // A copy taken before the awaits, so the page is laid out for and sent to the same printer
    // settings even if the form is edited meanwhile.
    const PrinterSettings settings = printer->settings();
    const QString shopName = co_await tasks::whileAlive(this, testPageShopName());
    const QByteArray page = escPosTestPage(shopName, settings);
    const PrintOutcome outcome = co_await tasks::whileAlive(this, printedOffThread(settings.connection, page));
    const auto& notices = locator.get<GlobalServices>();
    if (outcome.printed)
        notices.successSnackBar(QStringLiteral("Test page printed"));
    else
        notices.errorSnackBar(QStringLiteral("Test page not printed: %1").arg(outcome.reason));
}

#include "moc_printers_page.cpp"
