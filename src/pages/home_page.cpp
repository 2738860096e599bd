/*
 * Shows the home screen as a stack of three pages, loading, failure and home, and lets each state
 * from m_cubit decide which one is in front. The constructor makes the first two and asks for the
 * user; _buildHome makes the third when a render state brings one, and replaces it on each later
 * render. Cards and tiles leave through _open, which pushes a route on the navigator, while the
 * drawer's entries have handlers of their own. Card and tile widths are fixed numbers from
 * _placeCards, so they are worked out again after each build and each resize.
 */
#include "pages/home_page.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "common/service_settings.h"
#include "controls/custom_button.h"
#include "controls/custom_icons.h"
#include "controls/home_card.h"
#include "controls/progress_indicator.h"
#include "controls/top_bar.h"
#include "controls/unprinted_jobs_button.h"
#include "controls/waiting_sales_button.h"
#include "models/route_arguments.h"
#include "pages/home_drawer.h"
#include "platform/url_opener.h"
#include "services/api_v1/reply.h"
#include "services/pin_service.h"
#include "services/session.h"

#include <algorithm>
#include <QGridLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Serves both as the margin of the home page's body and in the width sum of _placeCards, so the
// cards keep fitting the row when it changes.
constexpr int bodyPadding = 20;
constexpr int cardSpacing = 16;
} // namespace

HomePage::HomePage(Outbox& outbox, PrintQueue& printQueue, TillPrinting& printing, QWidget* parent)
    : Screen(parent)
    , m_outbox(outbox)
    , m_printQueue(printQueue)
    , m_printing(printing)
    , m_pages(new QStackedLayout(this))
{
    setAutoFillBackground(true);
    m_loading = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new ProgressIndicator(theme::accent, m_loading), 0, Qt::AlignCenter);
    // The first widget added to an empty stacked layout becomes the current one, so the spinner is
    // in front before any state arrives.
    m_pages->addWidget(m_loading);
    // Must come before listen(): an error state writes to m_failureText and focuses m_retry, which
    // are null until this has run.
    _buildFailurePage();
    m_cubit.listen([this](const HomeState& state) { _onState(state); });
    m_cubit.currentUser();
    // No card leads to the PIN lock screen; the shop owner opens it with Ctrl+Shift+L.
    auto* pinLock = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), this);
    connect(pinLock, &QShortcut::activated, this, [this] { _openSetPin(); });
}

HomePage::~HomePage()
{
    // The listener holds a bare pointer to this page, so the cubit is closed while the page's
    // members still exist.
    m_cubit.close();
}

// Maps a state to a page. Signing out is the exception: it leaves for the sign-in route, and
// without a navigator the page in front simply stays.
void HomePage::_onState(const HomeState& state)
{
    if (const auto* render = std::get_if<HomeRender>(&state)) {
        _buildHome(render->user);
    } else if (const auto* error = std::get_if<HomeError>(&state)) {
        m_failureText->setText(error->message);
        m_pages->setCurrentWidget(m_failure);
        // Comes after the switch, when the button is on the visible page and can take the
        // keyboard.
        m_retry->setFocus();
    } else if (std::holds_alternative<HomeSignedOut>(state)) {
        if (Navigator* stack = navigator())
            stack->pushAsOnly(QStringLiteral("/sign-in"));
    } else {
        m_pages->setCurrentWidget(m_loading);
    }
}

// Shown when the user could not be read: why, and a way to try again.
void HomePage::_buildFailurePage()
{
    m_failure = new QWidget(this);
    auto* heading = new QLabel(QStringLiteral("Your shop could not be loaded"), m_failure);
    heading->setFont(largeTitleStyle().withWeight(700).font());
    heading->setAlignment(Qt::AlignCenter);
    m_failureText = new QLabel(m_failure);
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    // Makes the same call as the constructor, so the second answer also arrives through _onState
    // and may lead to any of its branches.
    m_retry = new CustomButton({.title = QStringLiteral("Try again"),
                                .padding = QMargins(10, 10, 10, 10),
                                .onPressed = [this] { m_cubit.currentUser(); }},
                               m_failure);
    auto* column = new QVBoxLayout(m_failure);
    column->addStretch();
    column->addWidget(heading);
    column->addWidget(m_failureText);
    column->addSpacing(20);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    // Repeated from the home page, so waiting sales and unprinted jobs can be reached even when
    // the user could not be read.
    column->addWidget(new WaitingSalesButton(m_outbox, m_failure), 0, Qt::AlignHCenter);
    column->addWidget(new UnprintedJobsButton(m_printQueue, m_printing, m_failure), 0, Qt::AlignHCenter);
    column->addStretch();
    m_pages->addWidget(m_failure);
}

void HomePage::_buildHome(const User& user)
{
    // Deleted only once control is back in the event loop, so a handler of one of the old page's
    // widgets that is still running can finish. Until then the old page stays in m_pages behind
    // the new one.
    if (m_home)
        m_home->deleteLater();
    // Both lists hold plain pointers to widgets of the old page and must not outlast it, since
    // _placeCards walks them on every resize.
    m_cards.clear();
    m_tiles.clear();
    m_home = new QWidget(this);

    auto* bar = new TopBar(user.businessName.value_or(QString()), m_home);
    auto* menu = new QToolButton(bar);
    menu->setText(QStringLiteral("\u2630"));
    menu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menu->setAutoRaise(true);
    menu->setAccessibleName(QStringLiteral("Open navigation menu"));
    menu->setStyleSheet(QStringLiteral("QToolButton { font-size: 22px; padding: 4px 8px; }"));
    bar->setLeading(menu);

    const auto cardIcon = [](char32_t code) { return CustomIcons::pixmap(code, theme::accent, 50); };
    // Made without a parent: the cards become children of m_home when the grid reaches its layout
    // by way of body and column, and are deleted with it.
    m_cards = {
        new HomeCard(cardIcon(CustomIcons::products), QStringLiteral("Products"),
                     [this] {
                         _open(QStringLiteral("/search-product-list-screen"),
                               ProductListPageArgs{
                                   .selectionMode = false, .orderType = OrderType::sale, .orderItems = {}});
                     }),
        new HomeCard(cardIcon(CustomIcons::party), QStringLiteral("Party"),
                     [this] { _open(QStringLiteral("/party_list")); }),
        new HomeCard(cardIcon(CustomIcons::expense), QStringLiteral("Expense"),
                     [this] { _open(QStringLiteral("/expense")); }),
        new HomeCard(cardIcon(CustomIcons::reports), QStringLiteral("Reports"),
                     [this] { _open(QStringLiteral("/reports_page")); }),
        new HomeCard(cardIcon(CustomIcons::receipt), QStringLiteral("Online Orders"),
                     [this] { _open(QStringLiteral("/onlineorder_list")); }),
    };
    m_tiles = {
        new HomeCard(CustomIcons::pixmap(CustomIcons::purchase, Qt::red, 40), QStringLiteral("Purchase"),
                     [this] { _open(QStringLiteral("/create_purchase")); }),
        new HomeCard(CustomIcons::pixmap(CustomIcons::sale, theme::accent, 40), QStringLiteral("Sale"),
                     [this] { _open(QStringLiteral("/create_sale")); }),
    };

    auto* grid = new QGridLayout;
    grid->setSpacing(cardSpacing);
    // Four to a row: i = 0 to 3 fill row 0, and the fifth card, i = 4, lands in row 1, column 0.
    for (int i = 0; i < m_cards.size(); ++i)
        grid->addWidget(m_cards[i], i / 4, i % 4);
    auto* heading = new QLabel(QStringLiteral("Create Invoice"), m_home);
    heading->setFont(largeTitleStyle().withWeight(700).font());
    auto* tileRow = new QHBoxLayout;
    tileRow->setSpacing(cardSpacing);
    for (HomeCard* tile : m_tiles)
        tileRow->addWidget(tile);
    tileRow->addStretch();
    tileRow->addWidget(new UnprintedJobsButton(m_printQueue, m_printing, m_home), 0, Qt::AlignBottom);
    tileRow->addWidget(new WaitingSalesButton(m_outbox, m_home), 0, Qt::AlignBottom);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    body->addLayout(grid);
    // Takes up the spare height, which keeps the cards at the top and the invoice tiles at the
    // bottom.
    body->addStretch();
    body->addWidget(heading);
    body->addLayout(tileRow);

    auto* column = new QVBoxLayout(m_home);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addLayout(body, 1);

    // Made after the other children and put in no layout here, because a child created later lies
    // above its siblings and the drawer has to cover them. The user is captured by value: the
    // reference belongs to a state that may be gone when the entry is tapped.
    m_drawer = new HomeDrawer(user,
                              {.changePassword = [this, user] { _openChangePassword(user); },
                               .privacyPolicy = [this] { _openWebPage(QStringLiteral("/privacy-policy")); },
                               .termsAndConditions = [this] { _openWebPage(QStringLiteral("/terms-and-condition")); },
                               .logout = [this] { _logout(); }},
                              m_home);
    connect(menu, &QToolButton::clicked, m_drawer, &HomeDrawer::openDrawer);

    m_pages->addWidget(m_home);
    m_pages->setCurrentWidget(m_home);
    // The new cards have no fixed size yet, and a resize event comes only when the page's size
    // changes.
    _placeCards();
}

void HomePage::_open(const QString& route, std::any argument)
{
    if (Navigator* stack = navigator())
        stack->push(route, std::move(argument));
}

void HomePage::_openChangePassword(User user)
{
    Navigator* stack = navigator();
    if (!stack)
        return;
    // Waits for the pushed route to end and closes the drawer whatever its result. m_drawer is
    // read at that moment, not captured, so after a rebuild in between it is the new page's drawer
    // that closes.
    tasks::runFor(this, stack->push(QStringLiteral("changepassword"), std::move(user)), [this](const std::any&) {
        if (m_drawer)
            m_drawer->closeDrawer();
    });
}

// The path brings its own leading slash. A launch that returns false shows the message and still
// closes the drawer; an exception shows the same message but returns before that.
void HomePage::_openWebPage(const QString& path)
{
    const QUrl page(settings::webPagesRootUrl() + path);
    const QString notOpened = QStringLiteral("No browser could open %1").arg(page.toString());
    try {
        if (!locator.get<UrlOpener>().launch(page))
            locator.get<GlobalServices>().errorSnackBar(notOpened);
    } catch (const std::exception& failure) {
        qCWarning(lcUi) << "URL opener failed:" << failure.what();
        locator.get<GlobalServices>().errorSnackBar(notOpened);
        return; // the drawer stays open
    }
    m_drawer->closeDrawer();
}

void HomePage::_logout()
{
    try {
        session::signOut();
    } catch (const std::exception& failure) {
        // The session is still stored, so the user stays signed in.
        locator.get<GlobalServices>().errorSnackBar(
            QStringLiteral("Logout failed, you are still signed in: %1").arg(api::messageOf(failure)));
        return;
    }
    if (Navigator* stack = navigator())
        stack->pushAsOnly(QStringLiteral("/sign-in"));
}

void HomePage::_openSetPin()
{
    // The PIN status is read before the route opens and travels as its argument, a bool inside
    // std::any, so the receiver has to take it out as exactly that type.
    tasks::runFor(this, PinService().pinStatus(),
                  [this](bool isPinSet) { _open(QStringLiteral("set-pin"), isPinSet); });
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    _placeCards();
}

// Cards share the width four to a row, twice as wide as high; invoice tiles are 15% of the window.
void HomePage::_placeCards()
{
    // Never smaller than a card's icon and title need.
    const int available = width() - 2 * bodyPadding - 3 * cardSpacing;
    // Starts as an invalid size of -1 by -1 and grows to the largest hint in each direction, so
    // one size suits all cards. Before the home page is built both lists are empty and nothing is
    // resized.
    QSize least;
    for (HomeCard* card : m_cards)
        least = least.expandedTo(card->minimumSizeHint());
    // At a page width of 1000, available is 1000 - 40 - 48 = 912, which gives cards 228 wide and
    // 114 high. If the widest hint were 240, that would win and the height would be at least 120.
    const int cardWidth = std::max(available / 4, least.width());
    for (HomeCard* card : m_cards)
        card->setFixedSize(cardWidth, std::max(cardWidth / 2, least.height()));
    const int windowWidth = window() ? window()->width() : width();
    // Multiplied before dividing, as 15 / 100 alone is 0 in integers: a window 1200 wide gives
    // 180. Only the width is fixed; the height is left to the layout.
    for (HomeCard* tile : m_tiles)
        tile->setFixedWidth(std::max(windowWidth * 15 / 100, tile->minimumSizeHint().width()));
}

#include "moc_home_page.cpp"
