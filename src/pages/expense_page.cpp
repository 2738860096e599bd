/*
 * Shows the expenses as cards and sends the user to the editor or through the PIN check. The cubit
 * drives the display: each state it reports goes to _render, which shows either the waiting page
 * or a freshly built grid. Card actions run as coroutines that wait for the PIN first, and closing
 * the editor asks the cubit for the list again.
 */
#include "pages/expense_page.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/expense_card_horizontal.h"
#include "controls/pin_guard.h"
#include "controls/progress_indicator.h"
#include "controls/round_plus_button.h"
#include "controls/top_bar.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int cardHeight = 160;
} // namespace

ExpensePage::ExpensePage(QWidget* parent) : Screen(parent), m_body(new QStackedLayout), m_grid(new QGridLayout)
{
    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ProgressIndicator(theme::accent), 0, Qt::AlignCenter);

    auto* cards = new QWidget;
    auto* cardsLayout = new QVBoxLayout(cards);
    // The bottom margin is the plus button's diameter and 20 more, so the last row can be scrolled
    // clear of it.
    cardsLayout->setContentsMargins(0, 0, 0, RoundPlusButton::diameter + 20);
    m_grid->setSpacing(10);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    cardsLayout->addLayout(m_grid);
    cardsLayout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(cards);

    auto* bodyHolder = new QWidget; // switching pages raises them inside the holder, never above "+"
    bodyHolder->setLayout(m_body);
    m_body->setContentsMargins(0, 0, 0, 0);
    // The order of these two calls matters: _render selects the waiting page as index 0 and the
    // grid as index 1.
    m_body->addWidget(waiting);
    m_body->addWidget(scroll);
    auto* padded = new QVBoxLayout;
    padded->setContentsMargins(10, 10, 10, 0);
    padded->addWidget(bodyHolder);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Expense")));
    layout->addLayout(padded, 1);

    auto* add = new RoundPlusButton(QStringLiteral("+"));
    add->floatOver(this, 10, 20);
    connect(add, &QPushButton::clicked, this, [this] { tasks::runFor(this, _openEditor(std::nullopt)); });

    // The listener is set before the first request, so no state that request brings is missed.
    m_cubit.listen([this](const ExpenseState& state) { _render(state); });
    m_cubit.getExpense();
}

ExpensePage::~ExpensePage()
{
    // The listener captures this and draws into the layouts, so the cubit is closed before the
    // members go.
    m_cubit.close();
}

void ExpensePage::_render(const ExpenseState& state)
{
    const auto* list = std::get_if<ExpenseListRender>(&state);
    m_body->setCurrentIndex(list ? 1 : 0);
    if (!list)
        return;
    // takeAt hands over the layout item but does not delete its widget, so both are disposed of
    // here. Hiding comes first because deleteLater leaves the old card alive until the event loop
    // runs, and it would otherwise show among the new ones.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater(); // a card may be inside its own menu's click
        delete item;
    }
    int index = 0;
    for (const Expense& expense : list->expenses) {
        // Each callback keeps its own copy of the expense, and the coroutines take theirs by
        // value, so a waiting PIN check does not depend on a card or list that a new render
        // replaces.
        auto* card = new ExpenseCardHorizontal(
            expense, [this, expense] { tasks::runFor(this, _onDelete(expense)); },
            [this, expense] { tasks::runFor(this, _onEdit(expense)); });
        card->setFixedHeight(cardHeight);
        // Cards fill row by row: index 3 lands in row 1, column 1.
        m_grid->addWidget(card, index / 2, index % 2);
        ++index;
    }
}

QCoro::Task<> ExpensePage::_onEdit(Expense expense)
{
    const bool allowed = co_await tasks::whileAlive(this, _showPinDialog());
    if (allowed)
        co_await _openEditor(expense.id);
}

QCoro::Task<> ExpensePage::_onDelete(Expense expense)
{
    const bool allowed = co_await tasks::whileAlive(this, _showPinDialog());
    if (allowed)
        m_cubit.deleteExpense(std::move(expense));
}

QCoro::Task<> ExpensePage::_openEditor(std::optional<QString> id)
{
    Navigator* stack = navigator();
    if (!stack)
        co_return;
    std::any argument; // no argument: a new expense
    if (id)
        argument = *id;
    co_await tasks::whileAlive(this, stack->push(QStringLiteral("/create_expense"), std::move(argument)));
    // The editor's result is not looked at; the list is fetched again however the editor was
    // closed.
    m_cubit.getExpense();
}

QCoro::Task<bool> ExpensePage::_showPinDialog()
{
    const PinGuardResult result = co_await tasks::whileAlive(this, runPinGuard(this, m_pinEntry));
    if (result == PinGuardResult::refused) {
        closeScreen();
        locator.get<GlobalServices>().errorSnackBar(QStringLiteral("Incorrect pin"));
    }
    // Only proceed yields true. Any result other than proceed and refused stops the action quietly
    // and leaves the screen open.
    co_return result == PinGuardResult::proceed;
}

#include "moc_expense_page.cpp"
