/*
 * Builds the PIN form and carries out setting, changing or deleting the PIN. Whether a PIN exists
 * is fixed at construction and decides which entries and buttons appear and which service call is
 * made. Entries write into text controllers; _onTapSetOrChange checks their texts, sends one
 * request and closes the screen on success. Deletion is left to a dialog with a controller of its
 * own. Gaps and buttons are collected in lists while the form is built, so that _placeParts can
 * size them from the window at the end of construction and on each resize.
 */
#include "pages/set_pin_page.h"

#include "app/owned_task.h"
#include "app/text_style.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/delete_pin_dialog.h"
#include "controls/form.h"
#include "controls/pin_entry.h"
#include "controls/text_controller.h"
#include "controls/top_bar.h"
#include "services/pin_service.h"

#include <algorithm>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Follows the validator convention: no value means accepted, a text is the error to show. "12345"
// has 5 characters and is refused, "123456" passes. Only the length is looked at here;
// _onTapSetOrChange also tests that the text converts to a number.
std::optional<QString> validPin(const QString& text)
{
    if (text.size() > 5)
        return std::nullopt;
    return QStringLiteral("Invalid pin");
}

// The red "DELETE PIN" button: bold white large title on red.
class DeleteButton : public CustomButton {
public:
    DeleteButton(CustomButtonOptions options, QWidget* parent)
        : CustomButton(std::move(options),
                       Look{.fill = Qt::red,
                            .border = Qt::transparent,
                            .text = largeTitleStyle().withWeight(700).withColor(Qt::white)},
                       parent)
    {}
};

// A widget rather than a layout spacing, so that its height can be changed later through a kept
// pointer.
QWidget* gap(int height, QWidget* parent)
{
    auto* space = new QWidget(parent);
    space->setFixedHeight(height);
    return space;
}

} // namespace

// All four controllers are created even when no PIN is set. _onTapSetOrChange reads m_oldPin in
// both cases and then simply finds it empty.
SetPinPage::SetPinPage(bool isPinSet, QWidget* parent)
    : Screen(parent)
    , m_isPinSet(isPinSet)
    , m_oldPin(new TextController({}, this))
    , m_newPin(new TextController({}, this))
    , m_repeatedPin(new TextController({}, this))
    , m_deletePin(new TextController({}, this))
{
    setAutoFillBackground(true);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new Form(scroll); // Enter in an entry presses "SET PIN" or "CHANGE PIN"
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (m_isPinSet)
        _addPinEntry(column, QStringLiteral("Enter old pin"), m_oldPin);
    _addPinEntry(column, QStringLiteral("Enter your new pin"), m_newPin);
    _addPinEntry(column, QStringLiteral("Re-enter your pin"), m_repeatedPin);
    column->addWidget(gap(20, content));
    column->addWidget(gap(14, content));
    auto* confirm = new CustomButton({.title = m_isPinSet ? QStringLiteral("CHANGE PIN") : QStringLiteral("SET PIN"),
                                      .padding = QMargins(10, 10, 10, 10),
                                      .onPressed = [this] { tasks::runFor(this, _onTapSetOrChange()); }},
                                     content);
    m_wideButtons << confirm;
    column->addWidget(confirm, 0, Qt::AlignHCenter);
    column->addWidget(gap(14, content));
    if (m_isPinSet) {
        auto* orLabel = new QLabel(QStringLiteral("or"), content);
        orLabel->setAlignment(Qt::AlignCenter);
        column->addWidget(orLabel);
        column->addWidget(gap(14, content));
        auto* remove = new DeleteButton({.title = QStringLiteral("DELETE PIN"),
                                         .padding = QMargins(10, 10, 10, 10),
                                         .onPressed = [this] { tasks::runFor(this, _onTapDelete()); }},
                                        content);
        m_wideButtons << remove;
        column->addWidget(remove, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(QStringLiteral("PIN Lock"), this));
    layout->addWidget(scroll);
    // Must come after the form is built, because it only reaches widgets already in the three
    // lists.
    _placeParts();
}

// The column must already be installed on a widget, since the new parts take that widget as
// parent. Both gaps start at height 0 and get their real size from _placeParts.
void SetPinPage::_addPinEntry(QVBoxLayout* column, const QString& heading, TextController* controller)
{
    QWidget* parent = column->parentWidget();
    auto* title = new QLabel(heading, parent);
    title->setFont(TextStyle{.size = 22, .weight = 700}.font());
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(20, 8, 20, 8);
    auto* entry = new PinEntry(controller, {.accessibleName = heading, .look = PinCellLook::box, .validator = validPin},
                               parent);
    entry->setContentsMargins(20, 8, 20, 8);
    QWidget* small = gap(0, parent);
    QWidget* large = gap(0, parent);
    m_smallGaps << small;
    m_largeGaps << large;
    column->addWidget(small);
    column->addWidget(title);
    column->addWidget(entry, 0, Qt::AlignHCenter);
    column->addWidget(large);
}

// Checks run from cheap to costly, and each failure shows a notice and leaves the screen open with
// nothing sent.
QCoro::Task<> SetPinPage::_onTapSetOrChange()
{
    const auto& notices = locator.get<GlobalServices>();
    const QString oldText = m_oldPin->text().trimmed();
    const QString newText = m_newPin->text().trimmed();
    const QString repeated = m_repeatedPin->text().trimmed();
    // The new PIN and its repeat need at least 6 characters after trimming. The old PIN only has
    // to be non-empty, and only when one is set.
    if (newText.size() <= 5 || repeated.size() <= 5 || (m_isPinSet && oldText.isEmpty())) {
        notices.errorSnackBar(QStringLiteral("Invalid pin"));
        co_return;
    }
    if (newText != repeated) {
        notices.errorSnackBar(QStringLiteral("Pin does not match"));
        co_return;
    }
    const std::optional<qint64> newPin = pinNumber(newText);
    const std::optional<qint64> oldPin = pinNumber(oldText);
    // After this check newPin has a value, and oldPin has one whenever m_isPinSet is true. The
    // dereferences below depend on that.
    if (!newPin || (m_isPinSet && !oldPin)) {
        notices.errorSnackBar(QStringLiteral("Invalid pin"));
        co_return;
    }
    // Ignores a second press while a request is running. Nothing suspends between this test and
    // setting the flag, so two presses cannot both get through.
    if (m_busy)
        co_return;
    m_busy = true;
    const auto idle = tasks::atExit(this, [this] { m_busy = false; }); // a failure leaves the screen open
    // No holder: one request whose outcome closes the screen or leaves it as it is.
    PinService pins;
    // pins is a local of the coroutine and so stays alive while the request is awaited. oldPin is
    // dereferenced only in the change branch.
    QCoro::Task<> store = m_isPinSet ? pins.changePin(*oldPin, *newPin) : pins.setPin(*newPin);
    // An exception from the request leaves the coroutine here, so the success notice and
    // closeScreen are skipped.
    co_await tasks::whileAlive(this, std::move(store));
    notices.snackBar(m_isPinSet ? QStringLiteral("Pin lock has changed.") : QStringLiteral("Pin lock has activated."));
    closeScreen();
}

QCoro::Task<> SetPinPage::_onTapDelete()
{
    // Only an accepted outcome closes the screen; after any other the user is back on the form.
    const PinDialogOutcome outcome = co_await tasks::whileAlive(this, (new DeletePinDialog(this, *m_deletePin))->run());
    if (outcome == PinDialogOutcome::accepted)
        closeScreen();
}

void SetPinPage::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    _placeParts();
}

// Gaps of an eightieth and a fortieth of the window's height; buttons as wide as the window / 1.1.
void SetPinPage::_placeParts()
{
    // Measures the top-level window, not this page. At 1000 by 800 the gaps are 10 and 20 high and
    // the buttons 909 wide. The buttons stop shrinking at 300, which is reached at a window width
    // of 330.
    const QSize window = this->window() ? this->window()->size() : size();
    for (QWidget* small : m_smallGaps)
        small->setFixedHeight(window.height() / 80);
    for (QWidget* large : m_largeGaps)
        large->setFixedHeight(window.height() / 40);
    for (QWidget* button : m_wideButtons)
        button->setFixedWidth(std::max(int(window.width() / 1.1), 300));
}

#include "moc_set_pin_page.cpp"
