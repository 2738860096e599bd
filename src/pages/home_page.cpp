#include "pages/home_page.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "controls/custom_icons.h"
#include "controls/home_card.h"
#include "controls/progress_indicator.h"
#include "controls/top_bar.h"
#include "models/route_arguments.h"
#include "pages/home_drawer.h"
#include "platform/url_opener.h"
#include "services/service_settings.h"
#include "services/session.h"
#include "services/set_or_change_pin_service.h"

#include <algorithm>
#include <QGridLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int bodyPadding = 20;
constexpr int cardSpacing = 16;
} // namespace

HomePage::HomePage(QWidget* parent)
    : Screen(parent)
    , pages_(new QStackedLayout(this))
{
    setAutoFillBackground(true);
    auto* loading = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressIndicator(theme::accent, loading), 0, Qt::AlignCenter);
    pages_->addWidget(loading);
    cubit_.listen([this](const HomeState& state) { _onState(state); });
    cubit_.currentUser();
    // No card leads to the PIN lock screen; the shop owner opens it with Ctrl+Shift+L.
    auto* pinLock = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), this);
    connect(pinLock, &QShortcut::activated, this, [this] { _openSetPin(); });
}

HomePage::~HomePage()
{
    cubit_.close();
}

void HomePage::_onState(const HomeState& state)
{
    if (const auto* render = std::get_if<HomeRender>(&state))
        _buildHome(render->user);
}

void HomePage::_buildHome(const User& user)
{
    if (home_)
        home_->deleteLater();
    cards_.clear();
    tiles_.clear();
    home_ = new QWidget(this);

    auto* bar = new TopBar(user.businessName.value_or(QString()), home_);
    auto* menu = new QToolButton(bar);
    menu->setText(QStringLiteral("\u2630"));
    menu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menu->setAutoRaise(true);
    menu->setAccessibleName(QStringLiteral("Open navigation menu"));
    menu->setStyleSheet(QStringLiteral("QToolButton { font-size: 22px; padding: 4px 8px; }"));
    bar->setLeading(menu);

    const auto cardIcon = [](char32_t code) { return CustomIcons::pixmap(code, theme::accent, 50); };
    cards_ = {
        new HomeCard(cardIcon(CustomIcons::products), QStringLiteral("Products"), [this] {
            _open(QStringLiteral("/search-product-list-screen"),
                  ProductListPageArgs{.selectionMode = false, .orderType = OrderType::sale, .orderItems = {}});
        }),
        new HomeCard(cardIcon(CustomIcons::party), QStringLiteral("Party"), [this] { _open(QStringLiteral("/party_list")); }),
        new HomeCard(cardIcon(CustomIcons::expense), QStringLiteral("Expense"), [this] { _open(QStringLiteral("/expense")); }),
        new HomeCard(cardIcon(CustomIcons::reports), QStringLiteral("Reports"), [this] { _open(QStringLiteral("/reports_page")); }),
    };
    tiles_ = {
        new HomeCard(CustomIcons::pixmap(CustomIcons::purchase, Qt::red, 40), QStringLiteral("Purchase"),
                     [this] { _open(QStringLiteral("/create_purchase")); }),
        new HomeCard(CustomIcons::pixmap(CustomIcons::sale, theme::accent, 40), QStringLiteral("Sale"),
                     [this] { _open(QStringLiteral("/create_sale")); }),
    };

    auto* grid = new QGridLayout;
    grid->setSpacing(cardSpacing);
    for (int i = 0; i < cards_.size(); ++i)
        grid->addWidget(cards_[i], 0, i);
    auto* heading = new QLabel(QStringLiteral("Create Invoice"), home_);
    heading->setFont(largeTitleStyle().withWeight(700).font());
    auto* tileRow = new QHBoxLayout;
    tileRow->setSpacing(cardSpacing);
    for (HomeCard* tile : tiles_)
        tileRow->addWidget(tile);
    tileRow->addStretch();

    auto* body = new QVBoxLayout;
    body->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    body->addLayout(grid);
    body->addStretch();
    body->addWidget(heading);
    body->addLayout(tileRow);

    auto* column = new QVBoxLayout(home_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addLayout(body, 1);

    drawer_ = new HomeDrawer(user,
                             {.changePassword = [this, user] { _openChangePassword(user); },
                              .privacyPolicy = [this] { _openWebPage(QStringLiteral("/privacy-policy")); },
                              .termsAndConditions = [this] { _openWebPage(QStringLiteral("/terms-and-condition")); },
                              .logout = [this] { _logout(); }},
                             home_);
    connect(menu, &QToolButton::clicked, drawer_, &HomeDrawer::openDrawer);

    pages_->addWidget(home_);
    pages_->setCurrentWidget(home_);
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
    tasks::runFor(this, stack->push(QStringLiteral("changepassword"), std::move(user)), [this](const std::any&) {
        if (drawer_)
            drawer_->closeDrawer();
    });
}

void HomePage::_openWebPage(const QString& path)
{
    try {
        UrlOpener::current().launch(QUrl(settings::webPagesRootUrl() + path));
    } catch (const std::exception& failure) {
        qCWarning(lcUi) << "URL opener failed:" << failure.what();
        return; // the drawer stays open
    }
    drawer_->closeDrawer();
}

void HomePage::_logout()
{
    try {
        session::signOut();
    } catch (const std::exception& failure) {
        api::showFailure(failure);
        return;
    }
    if (Navigator* stack = navigator())
        stack->pushAsOnly(QStringLiteral("/sign-in"));
}

void HomePage::_openSetPin()
{
    tasks::runFor(this, PinService().pinStatus(), [this](bool isPinSet) { _open(QStringLiteral("set-pin"), isPinSet); });
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    _placeCards();
}

// Cards share the width four to a row, twice as wide as high; invoice tiles are 15% of the window.
void HomePage::_placeCards()
{
    const int available = width() - 2 * bodyPadding - 3 * cardSpacing;
    const int cardWidth = std::max(available / 4, 80);
    for (HomeCard* card : cards_)
        card->setFixedSize(cardWidth, cardWidth / 2);
    const int windowWidth = window() ? window()->width() : width();
    for (HomeCard* tile : tiles_)
        tile->setFixedWidth(std::max(windowWidth * 15 / 100, 80));
}
