/*
 * Shows parked bills as a column of cards kept in step with the Billing store, and starts what can
 * be done with each. The store's changed signal leads to redraw, which matches the cards to the
 * bills by position, while showEvent only refreshes the cards there are. Gestures on a card start
 * coroutines that ask in a dialog first and then change the store, open another screen or print a
 * ticket. Those coroutines take key and bill by value, since the card that started them may be
 * gone before they finish.
 */
#include "pages/billing_list_screen.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "common/locator.h"
#include "controls/bill_card.h"
#include "controls/card_gestures.h"
#include "controls/choice_dialog.h"
#include "controls/custom_text_field2.h"
#include "controls/page_scroll_area.h"
#include "controls/text_controller.h"
#include "controls/top_bar.h"
#include "models/route_arguments.h"
#include "platform/preferences.h"
#include "services/till_printing.h"
#include "state/kitchen_ticket.h"
#include "stores/billing.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QIcon redDeleteIcon()
{
    QPixmap shape = QIcon(QStringLiteral(":/assets/icons/delete.svg")).pixmap(24, 24);
    QPainter tint(&shape);
    // SourceIn keeps the transparency of the icon's own pixels and takes the colour from the fill,
    // so only the drawn shape turns red.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(shape.rect(), theme::errorRed);
    // Painting has to end before the pixmap is copied into the icon.
    tint.end();
    return QIcon(shape);
}

} // namespace

BillingListScreen::BillingListScreen(OrderType kind, Billing& billing, KotCubit& kitchen, TillPrinting& printing,
                                     QWidget* parent)
    : Screen(parent)
    , m_kind(kind)
    , m_billing(billing)
    , m_kitchen(kitchen)
    , m_printing(printing)
    , m_tableNo(new TextController({}, this))
    , m_pages(new QStackedLayout)
    , m_list(new QVBoxLayout)
{
    auto* empty = new QLabel(QStringLiteral("No bills are pending"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setFont(TextStyle{.size = 17, .weight = 600}.font());
    auto* canvas = new QWidget;
    auto* column = new QVBoxLayout(canvas);
    column->setContentsMargins(12, 8, 12, 8);
    m_list->setSpacing(10);
    column->addLayout(m_list);
    column->addStretch();
    auto* scroll = pageScrollArea(canvas);
    auto* body = new QWidget;
    body->setLayout(m_pages);
    // The order of these two pages matters: redraw chooses them by number, 0 for the empty notice
    // and 1 for the list.
    m_pages->addWidget(empty);
    m_pages->addWidget(scroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Billing orders")));
    layout->addWidget(body, 1);
    connect(&m_billing, &Billing::changed, this, &BillingListScreen::redraw);
    // The signal reports later changes only, so the bills already parked are drawn here.
    redraw();
}

void BillingListScreen::goBack()
{
    if (Navigator* stack = navigator())
        stack->pushAsOnly(QStringLiteral("/home"));
}

void BillingListScreen::showEvent(QShowEvent* event)
{
    Screen::showEvent(event);
    _refreshCards(); // lines may have changed while the screen was covered
}

void BillingListScreen::redraw()
{
    const BillMap bills = m_kind == OrderType::sale ? m_billing.salesBilling() : m_billing.purchaseBilling();
    std::size_t position = 0;
    for (const auto& [key, bill] : bills) {
        // Key and bill must both match: a bill replaced under the same key needs a new card,
        // because the handlers below hold the old one.
        if (position < m_cards.size() && m_cards[position]->key() == key && m_cards[position]->bill() == bill) {
            m_cards[position++]->refresh(); // the same bill in the same place keeps its card
            continue;
        }
        // From the first mismatch on, all later cards go and are built again in order. With cards
        // A, B, C and bill B removed, A stays, then C meets card B at position 1, so B and C are
        // dropped and C gets a new card.
        while (position < m_cards.size())
            _dropCard(m_cards.size() - 1);
        auto* card = new BillCard(key, bill, m_kind);
        // The handlers copy key and bill, as the local map is gone by the time a gesture arrives.
        connect(card->gestures(), &CardGestures::tapped, this, [this, key, bill] { _onTap(key, bill); });
        connect(card->gestures(), &CardGestures::swiped, this, [this, key] { tasks::runFor(this, _onSwipe(key)); });
        connect(card->gestures(), &CardGestures::longPressed, this,
                [this, key, bill] { tasks::runFor(this, _onLongPress(key, bill)); });
        m_list->addWidget(card);
        m_cards.push_back(card);
        ++position;
    }
    // Bills missing from the end meet no mismatch in the loop, so their cards are still left over
    // here.
    while (m_cards.size() > position)
        _dropCard(m_cards.size() - 1);
    m_pages->setCurrentIndex(m_cards.empty() ? 0 : 1);
}

void BillingListScreen::_dropCard(std::size_t position)
{
    BillCard* card = m_cards[position];
    // Taken out of the list first, so that _refreshCards cannot reach a card that waits for
    // deletion. It stays a child widget until then, which is why it is also hidden.
    m_cards.erase(m_cards.begin() + std::ptrdiff_t(position));
    m_list->removeWidget(card);
    card->hide();
    card->deleteLater(); // it may be inside its own gesture
}

void BillingListScreen::_refreshCards()
{
    for (BillCard* card : m_cards)
        card->refresh();
}

void BillingListScreen::_onTap(const QString& key, const OrderInputRef& bill)
{
    // Checkout receives the reference to the parked bill, so what is typed there is written into
    // this bill. The key goes along so that checkout can take the bill off the list once the order
    // is through.
    if (Navigator* stack = navigator())
        tasks::runFor(this,
                      stack->push(QStringLiteral("/checkout"),
                                  std::any(CheckoutPageArgs{.orderType = m_kind, .orderInput = bill, .billId = key})));
}

QCoro::Task<> BillingListScreen::_onSwipe(QString key)
{
    const bool yes = co_await askNoOrYes(this, {.objectName = QStringLiteral("deleteBillDialog"),
                                                .titleIcon = redDeleteIcon(),
                                                .title = QStringLiteral("Delete"),
                                                .text = QStringLiteral("Are you sure?")});
    if (!yes)
        co_return;
    // Only the store is changed here; the cards follow through redraw.
    if (m_kind == OrderType::sale)
        m_billing.removeSalesBillItems(key);
    else
        m_billing.removePurchaseBillItems(key);
}

QCoro::Task<> BillingListScreen::_onLongPress(QString key, OrderInputRef bill)
{
    // A purchase has no kitchen: its bills offer no ticket.
    QStringList choices{QStringLiteral("Edit")};
    if (m_kind == OrderType::sale)
        choices << QStringLiteral("KOT");
    ChoiceDialogOptions actions{.objectName = QStringLiteral("billActionsDialog"),
                                .choices = choices,
                                .choiceStyle = {.size = 19, .weight = 700},
                                .choicesFlow = Qt::Vertical};
    const QString choice = co_await choose(this, std::move(actions));
    // A menu closed without a choice matches neither text, and the coroutine ends.
    if (choice == QLatin1String("Edit"))
        co_await _onEdit(key, bill);
    else if (choice == QLatin1String("KOT"))
        co_await _showKotDialog(bill);
}

QCoro::Task<> BillingListScreen::_onEdit(QString key, OrderInputRef bill)
{
    Navigator* stack = navigator();
    if (!stack)
        co_return;
    BillingPageArgs args{.billId = key, .orderItems = bill->orderItems};
    // Only a sale carries its order id to the entry screen, as an empty text when the bill has
    // none.
    if (m_kind == OrderType::sale)
        args.orderId = bill->id.value_or(QString());
    const QString route
        = m_kind == OrderType::sale ? QStringLiteral("/create_sale") : QStringLiteral("/create_purchase");
    std::any argument(std::move(args));
    // Waits until the entry screen has closed. If another screen is on top by then, the menu stays
    // closed; otherwise _onLongPress runs again inside this call, so each further "Edit" nests one
    // round deeper until another choice or none is made.
    co_await tasks::whileAlive(this, stack->push(route, std::move(argument)));
    if (stack->top() == this) // back from the entry screen: the menu is still there
        co_await _onLongPress(key, bill);
}

QCoro::Task<> BillingListScreen::_showKotDialog(OrderInputRef bill)
{
    const KitchenTicket ticket(m_kitchen, bill);
    // The controller belongs to the screen and not to the field, so the typed table number can
    // still be read after the dialog has closed. Setting it here replaces whatever an earlier
    // ticket left in it.
    m_tableNo->setText(ticket.tableText());
    auto* tableField = new CustomTextField2(
        m_tableNo, {.hintText = QStringLiteral("Enter Table No (optional)"), .inputType = KeyboardKind::number});
    QStringList choices{QStringLiteral("58mm"), QStringLiteral("80mm")};
    if (m_printing.hasPrinter(PrinterRole::kitchen))
        choices << QStringLiteral("Print");
    ChoiceDialogOptions widths{
        .objectName = QStringLiteral("kotDialog"), .content = tableField, .choices = std::move(choices)};
    const QString width = co_await choose(this, std::move(widths));
    if (width.isEmpty())
        co_return;
    if (width == QLatin1String("Print")) {
        const QDateTime now = QDateTime::currentDateTime();
        // Awaited, so that the cards are refreshed after the ticket has been dealt with and not
        // before.
        co_await tasks::whileAlive(this, ticket.printOnKitchenPrinter(m_tableNo->text(), m_printing, now));
        _refreshCards();
        co_return;
    }
    // "58mm" is the only choice left besides "80mm", and it stands for RollWidth::mm57.
    ticket.print(m_tableNo->text(), width == QLatin1String("80mm") ? RollWidth::mm80 : RollWidth::mm57, m_kitchen,
                 locator.get<TillDocuments>(), locator.get<Preferences>(), QDateTime::currentDateTime());
    _refreshCards();
}

#include "moc_billing_list_screen.cpp"
