/*
 * Asks for a PIN in a modal dialog and has PinService check it. The button starts onAction, which
 * bars a second run, shows the busy state and awaits act. act verifies the PIN and ends through
 * complete, whose signal resumes run. ask wraps this path and maps the outcome to an optional
 * bool. The typed text lives in the caller's controller, which may disappear first, so act checks
 * it again after the request.
 */
#include "controls/pin_dialog.h"

#include "app/owned_task.h"
#include "app/text_style.h"
#include "controls/custom_button.h"
#include "controls/pin_entry.h"
#include "controls/text_controller.h"
#include "services/pin_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

PinDialog::PinDialog(QWidget* parent, TextController& entry, PinDialogOptions options)
    : QDialog(parent)
    , m_entry(&entry)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("pinDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Enter your pin"));
    setStyleSheet(QStringLiteral("PinDialog { background: white; }"));

    auto* title = new QLabel(QStringLiteral("Enter your pin"), this);
    title->setFont(largeTitleStyle().font());
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    // Leaving out the icon does not lock the user in: Escape still reaches reject().
    if (m_options.closable) {
        auto* close = new QToolButton(this);
        close->setIcon(QIcon(QStringLiteral(":/assets/icons/close.svg")));
        close->setIconSize({24, 24});
        close->setAutoRaise(true);
        close->setAccessibleName(QStringLiteral("Close"));
        close->setToolTip(QStringLiteral("Close"));
        connect(close, &QToolButton::clicked, this, [this] { complete(PinDialogOutcome::closed); });
        titleRow->addWidget(close);
    }

    auto* pin = new PinEntry(m_entry, {.accessibleName = QStringLiteral("Enter your pin")}, this);
    m_action = new CustomButton({.title = m_options.actionTitle,
                                 .padding = QMargins(10, 10, 10, 10),
                                 .textStyle = largeTitleStyle().withSize(20).withColor(Qt::white),
                                 .onPressed = [this] { tasks::runFor(this, onAction()); }},
                                this);
    m_action->setMinimumSize(200, 40);
    m_action->setFixedSize(200, 40);
    m_action->setDefault(true); // Enter in the entry presses it

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    layout->addLayout(titleRow);
    layout->addWidget(pin, 0, Qt::AlignCenter);
    layout->addWidget(m_action, 0, Qt::AlignCenter);
    pin->setFocus();
}

QCoro::Task<std::optional<bool>> PinDialog::ask(QWidget* parent, TextController& entry)
{
    // run() schedules the dialog's deletion, so this pointer must not be used after the await.
    auto* dialog = new PinDialog(parent, entry);
    const PinDialogOutcome outcome = co_await dialog->run();
    switch (outcome) {
    case PinDialogOutcome::accepted:
        co_return true;
    case PinDialogOutcome::refused:
        co_return false;
    case PinDialogOutcome::closed:
        break;
    }
    co_return std::nullopt;
}

QCoro::Task<PinDialogOutcome> PinDialog::run()
{
    // open() returns at once instead of running a nested event loop; the waiting is done by the
    // co_await below.
    open();
    // The outcome arrives through a queued call on this dialog, so it is deleted only afterwards.
    const PinDialogOutcome outcome = co_await qCoro(this, &PinDialog::completed);
    deleteLater();
    co_return outcome;
}

void PinDialog::reject()
{
    // Escape and the window's close button count as the close icon, so no dialog can trap the user.
    complete(PinDialogOutcome::closed);
}

void PinDialog::complete(PinDialogOutcome outcome)
{
    // Only the first outcome counts. If the user closes the dialog during a running check, closed
    // stands and a later verdict emits nothing.
    if (m_completed)
        return;
    m_completed = true;
    hide();
    Q_EMIT completed(outcome);
}

QCoro::Task<> PinDialog::onAction()
{
    // m_busy stops a second press from sending a second request, and m_completed stops a press
    // after the outcome is settled.
    if (m_busy || m_completed)
        co_return;
    _setBusy(true);
    // A failed request leaves the dialog open and usable again (its notice has been shown).
    const auto idle = tasks::atExit(this, [this] { _setBusy(false); });
    co_await act();
}

void PinDialog::_setBusy(bool busy)
{
    m_busy = busy;
    m_action->setLoading(busy);
}

QCoro::Task<> PinDialog::act()
{
    // A vanished controller reads as empty text. When pinNumber gives no number, the dialog stays
    // open and no request is sent.
    const std::optional<qint64> pin = pinNumber(m_entry ? m_entry->text() : QString());
    if (!pin)
        co_return;
    const bool accepted = co_await tasks::whileAlive(this, PinService().verifyPin(*pin));
    // The screen that owns the text may have gone during the request, so the pointer is tested
    // again before use.
    if (!m_entry)
        co_return;
    if (accepted) {
        // The order differs between the branches: slots called directly by completed() find the
        // entry already empty after acceptance, but still holding the typed PIN after a refusal.
        m_entry->setText(QString());
        complete(PinDialogOutcome::accepted);
    } else {
        complete(PinDialogOutcome::refused);
        m_entry->setText(QString());
    }
}

#include "moc_pin_dialog.cpp"
