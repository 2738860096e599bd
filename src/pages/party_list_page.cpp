/*
 * Builds the searchable party screen and runs its longer actions as tasks owned by the page.
 * Loaded parties reach the two lists only through _render, and the page asks the cubit for a fresh
 * load after another page may have changed a party or a balance. Search runs apart from this:
 * typed text starts a numbered lookup whose answer fills both the popup's model and m_suggested,
 * and these two must keep the same order. Index 0 stands for customers and 1 for suppliers
 * wherever a list, a title or a party type is picked.
 */
#include "pages/party_list_page.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/theme.h"
#include "controls/custom_icons.h"
#include "controls/parties_list_view.h"
#include "controls/pin_check.h"
#include "controls/progress_indicator.h"
#include "controls/round_plus_button.h"
#include "controls/row_actions_menu.h"
#include "controls/top_bar.h"
#include "models/input/party_form_rules.h"
#include "services/party_suggestions.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A missing id or phone number travels as the text "null", but a missing name as an empty string,
// so testing the id for emptiness does not reveal a party without one.
ScreenArguments creditArguments(const Party& party, int tabIndex)
{
    return ScreenArguments{
        .partyId = party.id.value_or(QStringLiteral("null")),
        .partyName = party.name.value_or(QString()),
        .phoneNumber = party.phoneNumber.value_or(QStringLiteral("null")),
        .tabIndex = tabIndex,
    };
}

} // namespace

PartyListPage::PartyListPage(QWidget* parent)
    : Screen(parent)
    , m_body(new QStackedLayout)
    , m_tabs(new QTabWidget)
    , m_lists{new PartiesListView(0), new PartiesListView(1)}
    , m_search(new QLineEdit)
    , m_completer(new QCompleter(this))
    , m_suggestions(new QStandardItemModel(this))
{
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->addAction(CustomIcons::icon(CustomIcons::search, Qt::gray, 20), QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Search"));
    m_search->setMinimumHeight(44);
    m_completer->setModel(m_suggestions);
    // The rows are already search results, so the completer must not filter them again by prefix.
    // This also keeps popup row n equal to entry n of m_suggested, which the activated handler
    // relies on.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // With setWidget instead of QLineEdit::setCompleter the popup opens only when _suggest calls
    // complete(), and the field's text is set by the handler below.
    m_completer->setWidget(m_search);
    m_completer->popup()->setObjectName(QStringLiteral("partySuggestions"));
    // textEdited reports typing only, so the setText that follows a picked suggestion does not
    // start another search.
    connect(m_search, &QLineEdit::textEdited, this, &PartyListPage::_onSearchEdited);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        // Copied, because a later search replaces m_suggested while the credit page is still open.
        const Party party = m_suggested.at(size_t(index.row()));
        m_search->setText(party.name.value_or(QString()));
        tasks::runFor(this, _openCredit(party, _tabIndex()));
    });

    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ProgressIndicator(theme::accent), 0, Qt::AlignCenter);
    const QString tabTitles[] = {QStringLiteral("Customer"), QStringLiteral("Supplier")};
    for (PartiesListView* list : m_lists) {
        m_tabs->addTab(list, tabTitles[list->tabIndex()]);
        list->setAccessibleName(tabTitles[list->tabIndex()]);
        // Leaves the button's diameter plus 20 pixels free at the bottom, so the round button
        // floating over the page need not cover the last row.
        list->setContentsMargins(0, 0, 0, RoundPlusButton::diameter + 20);
        connect(list, &PartiesListView::partyTapped, this,
                [this, list](const Party& party) { tasks::runFor(this, _openCredit(party, list->tabIndex())); });
        connect(list, &PartiesListView::partyLongPressed, this,
                [this, list](const Party& party) { _showRowActions(list, party); });
    }
    m_tabs->setDocumentMode(true);

    auto* bodyHolder = new QWidget;
    bodyHolder->setLayout(m_body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(waiting);
    m_body->addWidget(m_tabs);

    auto* padded = new QVBoxLayout;
    padded->setContentsMargins(10, 10, 10, 0);
    padded->addWidget(m_search);
    padded->addWidget(bodyHolder, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Party")));
    layout->addLayout(padded, 1);

    auto* add = new RoundPlusButton(QStringLiteral("Add party"));
    add->floatOver(this, 10, 20);
    connect(add, &QPushButton::clicked, this, [this] {
        // The tab is read at the click, so the new party gets the type of the tab shown at that
        // moment.
        tasks::runFor(this, _openEditor(CreatePartyArguments{.type = party_rules::typeOfTab(_tabIndex())}));
    });

    // Listening comes before the first load, so no state of that load can be missed.
    m_cubit.listen([this](const PartyState& state) { _render(state); });
    m_cubit.getInitialCreditParties();
}

PartyListPage::~PartyListPage()
{
    // Runs while all members still exist, because the listener holds this and draws into the
    // page's widgets.
    m_cubit.close();
}

int PartyListPage::_tabIndex() const
{
    // Every index other than 1 counts as customers, including the -1 that QTabWidget reports when
    // it has no page.
    return m_tabs->currentIndex() == 1 ? 1 : 0;
}

void PartyListPage::_render(const PartyState& state)
{
    const auto* lists = std::get_if<CreditPartiesListRender>(&state);
    // The indexes follow the order of addWidget in the constructor: 0 is the progress indicator, 1
    // the tabs. Any state without lists shows the indicator and leaves the old rows in place
    // behind it.
    m_body->setCurrentIndex(lists ? 1 : 0);
    if (!lists)
        return;
    m_lists[0]->parties().setParties(lists->customers);
    m_lists[1]->parties().setParties(lists->suppliers);
}

void PartyListPage::_onSearchEdited(const QString& text)
{
    // Counted before the check, so a text that asks for nothing also outdates a running lookup. If
    // lookup 1 is under way and the field is cleared, the counter becomes 2 and the answer to 1 is
    // dropped instead of reopening the popup.
    const int request = ++m_lastSearch;
    if (!party_rules::asksForSuggestions(text)) {
        m_suggested.clear();
        m_suggestions->clear();
        m_completer->popup()->hide();
        return;
    }
    tasks::runFor(this, _suggest(text, request));
}

QCoro::Task<> PartyListPage::_suggest(QString text, int request)
{
    // The same stateless search as checkout's party field: no state of the list's holder.
    std::vector<Party> found
        = co_await tasks::whileAlive(this, partySuggestions(text, party_rules::typeOfTab(_tabIndex())));
    if (request != m_lastSearch)
        co_return; // the text changed meanwhile
    // Replaced together with the model's rows and without a suspension in between, so a click
    // cannot meet a list that differs from the popup.
    m_suggested = std::move(found);
    m_suggestions->clear();
    const QIcon person = CustomIcons::icon(CustomIcons::party, Qt::darkGray, 20);
    for (const Party& party : m_suggested) {
        auto* row = new QStandardItem(person, party.name.value_or(QString()));
        row->setData(party.name.value_or(QString()), Qt::AccessibleTextRole);
        m_suggestions->appendRow(row);
    }
    if (m_suggested.empty())
        m_completer->popup()->hide();
    else
        m_completer->complete();
}

QCoro::Task<> PartyListPage::_openCredit(Party party, int tabIndex)
{
    Navigator* stack = navigator();
    if (!stack)
        co_return;
    // The closed page's result is not looked at: entries recorded there can change the balance, so
    // the reload is unconditional.
    co_await tasks::whileAlive(this, stack->push(QStringLiteral("/party_credit"), creditArguments(party, tabIndex)));
    m_cubit.getInitialCreditParties();
}

QCoro::Task<> PartyListPage::_openEditor(CreatePartyArguments arguments)
{
    Navigator* stack = navigator();
    if (!stack)
        co_return;
    const std::any result = co_await tasks::whileAlive(this, stack->push(QStringLiteral("/create_party"), arguments));
    // The pointer form of any_cast gives null for an empty or differently typed result instead of
    // throwing, so closing the editor without saving just skips the reload.
    const bool* saved = std::any_cast<bool>(&result);
    if (saved && *saved)
        m_cubit.getInitialCreditParties();
}

void PartyListPage::_showRowActions(PartiesListView* list, const Party& party)
{
    const int tabIndex = list->tabIndex();
    // The actions run after this call has returned, so they hold copies of the party and the tab
    // index and not the reference.
    showRowActionsMenu(
        list, list->currentIndex(), [this, party, tabIndex] { tasks::runFor(this, _onEdit(party, tabIndex)); },
        [this, party] { tasks::runFor(this, _onDelete(party)); });
}

QCoro::Task<> PartyListPage::_onEdit(Party party, int tabIndex)
{
    const bool allowed = co_await tasks::whileAlive(this, passPinCheck(this, m_pinEntry));
    if (!allowed)
        co_return;
    // Looked up after the PIN check, so the pointer is not carried across a suspension.
    Navigator* stack = navigator();
    if (!stack)
        co_return;
    // Here a missing id becomes an empty string, unlike the "null" text of creditArguments.
    const CreatePartyArguments arguments{
        .id = party.id.value_or(QString()),
        .name = party.name.value_or(QString()),
        .phoneNumber = party.phoneNumber.value_or(QString()),
        .address = party.address.value_or(QString()),
        .type = party_rules::typeOfTab(tabIndex),
        .gstin = party.gstin.value_or(QString()),
    };
    co_await tasks::whileAlive(this, stack->push(QStringLiteral("/create_party"), arguments));
    m_cubit.getInitialCreditParties();
}

QCoro::Task<> PartyListPage::_onDelete(Party party)
{
    const bool allowed = co_await tasks::whileAlive(this, passPinCheck(this, m_pinEntry));
    if (allowed)
        m_cubit.deleteParty(std::move(party));
}

#include "moc_party_list_page.cpp"
