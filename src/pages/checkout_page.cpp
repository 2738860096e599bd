/*
 * Takes a parked bill through checkout: shows its totals, lets the user complete party, payment
 * and billing details, and sends it as an order. The controls write straight into the shared bill,
 * which is also what the totals, the invoice and the order are made from. Saving hands the bill to
 * the checkout cubit, whose states come back to _onState and switch between the form and the
 * waiting view. An order that is slow or could not be sent can go to the outbox instead, and both
 * endings meet in _removeBill, which clears the bill away and returns to the first screen.
 */
#include "pages/checkout_page.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/custom_drop_down_field.h"
#include "controls/custom_icons.h"
#include "controls/custom_text_field.h"
#include "controls/form.h"
#include "controls/page_scroll_area.h"
#include "controls/progress_indicator.h"
#include "controls/toggle_switch.h"
#include "controls/top_bar.h"
#include "controls/type_ahead_field.h"
#include "documents/till_documents.h"
#include "models/bill_totals.h"
#include "models/gstin.h"
#include "models/party.h"
#include "models/state_codes.h"
#include "services/current_shop.h"
#include "services/party_suggestions.h"
#include "services/till_printing.h"
#include "stores/billing.h"
#include "stores/outbox.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int returnDelayMs = 400;
// One value for all checkout pages. It is read each time the timer starts, so a new delay does not
// affect a wait already running.
std::chrono::milliseconds sendLaterDelay = CheckoutPage::defaultSendLaterDelay;

int productCount(const OrderInput& bill)
{
    int count = 0;
    // Counts units, not lines: quantities 3 and 2 on two lines give 5. A bill without a list of
    // lines counts 0.
    if (bill.orderItems)
        for (const OrderItemInput& line : *bill.orderItems)
            count += line.quantity;
    return count;
}

BillTotals totalsOf(const CheckoutPageArgs& args)
{
    // A bill without lines is totalled as an empty list. The list is static so that the choice
    // below is between two existing vectors and copies neither.
    static const std::vector<OrderItemInput> noLines;
    return billTotals(args.orderInput->orderItems ? *args.orderInput->orderItems : noLines, args.orderType);
}

// The suggestions for text typed into the party field; picking one makes it the bill's party, then
// runs `picked`.
QCoro::Task<std::vector<Suggestion>> partySuggestionsFor(QString typed, OrderType kind, OrderInputRef bill,
                                                         std::function<void()> picked)
{
    const std::vector<Party> parties = co_await partySuggestions(typed, partyKindOf(kind));
    std::vector<Suggestion> suggestions;
    // Each suggestion keeps its own copy of the party, because the list it came from is gone when
    // the user picks. The party is put on the bill before `picked` runs, since that callback reads
    // the party's GSTIN from the bill.
    for (const Party& party : parties)
        suggestions.push_back({party.name.value_or(QString()), [bill, party, picked] {
                                   bill->party = std::make_shared<Party>(party);
                                   picked();
                               }});
    co_return suggestions;
}

QLabel* amountLabel(bool bold = false)
{
    auto* label = new QLabel;
    QFont font = label->font();
    font.setPixelSize(18);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

void CheckoutPage::setSendLaterDelay(std::chrono::milliseconds delay)
{
    sendLaterDelay = delay;
}

CheckoutPage::CheckoutPage(CheckoutPageArgs args, Billing& billing, Outbox& outbox, TillPrinting& printing,
                           QWidget* parent)
    : Screen(parent)
    , m_args(std::move(args))
    , m_billing(billing)
    , m_outbox(outbox)
    , m_printing(printing)
    , m_checkoutCubit([this] { m_billing.touch(); }) // the number and key are on disk before the order leaves
{
    m_topBar = new TopBar;
    m_grandTotalAction = new QLabel;
    m_grandTotalAction->setFont(largeTitleStyle().font());
    m_topBar->addAction(m_grandTotalAction);

    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    m_progress = new QHBoxLayout;
    m_progress->setSpacing(20);
    m_spinner = new ProgressIndicator(theme::accent);
    m_progress->addStretch();
    m_progress->addWidget(m_spinner);
    m_progress->addStretch();
    waitingLayout->addStretch();
    waitingLayout->addLayout(m_progress);
    waitingLayout->addStretch();
    // Fires once for each start in _onState. The offer then appears beside the spinner, provided
    // the order is still under way when the time is up.
    m_sendLaterOffer.setSingleShot(true);
    connect(&m_sendLaterOffer, &QTimer::timeout, this, [this] {
        if (std::holds_alternative<CheckoutLoading>(m_checkoutCubit.state()))
            _offerSendLater(m_progress, m_spinner);
    });
    auto* scroll = pageScrollArea(_buildForm());

    auto* views = new QWidget;
    m_views = new QStackedLayout(views);
    // _onState chooses these views by number: 0 is the form, 1 the waiting view.
    m_views->addWidget(scroll);
    m_views->addWidget(waiting);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_topBar);
    layout->addWidget(views, 1);

    // The labels filled here are made by _buildForm, so this has to come after it. The listener is
    // attached before the cubit is given its first work, the invoice number.
    _showTotals();
    m_checkoutCubit.listen([this](const CheckoutState& state) { _onState(state); });
    m_checkoutCubit.makeInvoiceNumber(*m_args.orderInput);
}

CheckoutPage::~CheckoutPage()
{
    // The listener holds a bare pointer to this page, so the cubit is closed before the page's
    // parts are taken down.
    m_checkoutCubit.close();
}

QWidget* CheckoutPage::_buildForm()
{
    // The handlers below each hold this reference, so edits land in the bill at once and need no
    // copying back when the user saves or shares.
    const OrderInputRef bill = m_args.orderInput;
    const OrderType kind = m_args.orderType;
    m_form = new Form;

    m_party = new TypeAheadField({
        .hintText = QStringLiteral("Party"),
        .suggestionIcon = CustomIcons::icon(CustomIcons::party, Qt::black, 20),
        .actionIcon = CustomIcons::icon(CustomIcons::controlPoint, theme::accent, 28),
        .actionName = QStringLiteral("Create party"),
        .onAction =
            [this, kind] {
                tasks::runFor(this,
                              navigator()->push(QStringLiteral("/create_party"),
                                                CreatePartyArguments{.type = partyKindOf(kind)}));
            },
        .suggestionsFor =
            [this, kind, bill](QString typed) {
                // The suggestions are fetched asynchronously and can outlast the page; the guarded
                // pointer turns a late pick into no action on the page.
                std::function<void()> picked = [page = QPointer(this)] {
                    if (page)
                        page->_followPlaceOfSupply();
                };
                return partySuggestionsFor(std::move(typed), kind, bill, std::move(picked));
            },
        .validator = [bill](const QString& text) -> std::optional<QString> {
            // The payment mode is read when the form is validated, not when the field is built: an
            // empty party passes with "Cash" and fails with "Credit", whichever was filled in
            // first.
            if (text.isEmpty() && bill->modeOfPayment == QLatin1String("Credit"))
                return QStringLiteral("Please select a party for credit order");
            return std::nullopt;
        },
    });
    m_modeOfPayment = new CustomDropDownField({
        .hintText = QStringLiteral("Mode of payment"),
        .items
        = {QStringLiteral("Cash"), QStringLiteral("Credit"), QStringLiteral("Bank Transfer"), QStringLiteral("UPI")},
        .onChanged = [bill](const QString& mode) { bill->modeOfPayment = mode; },
        .validator = [](const QString& mode) -> std::optional<QString> {
            if (mode.isEmpty())
                return QStringLiteral("Please select a mode of payment");
            return std::nullopt;
        },
    });
    auto* share = new CustomButton({
        .title = QStringLiteral("Share"),
        .padding = QMargins(10, 10, 10, 10),
        .type = ButtonType::outlined,
        .onPressed = [this] { _onTapShare(); },
    });
    // Kept as a member because a failed order puts "Send later" directly below this button.
    auto* save = m_save = new CustomButton({
        .title = QStringLiteral("Save"),
        .padding = QMargins(10, 10, 10, 10),
        .onPressed = [this] { _onTapSave(); },
    });

    m_sendLater = new CustomButton({
        .title = QStringLiteral("Send later"),
        .padding = QMargins(10, 10, 10, 10),
        .type = ButtonType::outlined,
        .onPressed = [this] { _onTapSendLater(); },
    });
    // Stays hidden until _offerSendLater shows it; its place at the end of the column is only the
    // first one, as the offer moves it.
    m_sendLater->hide();

    auto* side = m_formActions = new QVBoxLayout;
    side->setSpacing(10);
    for (QWidget* control : std::initializer_list<QWidget*>{m_party, m_modeOfPayment, share, save, m_sendLater})
        side->addWidget(control);
    side->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    top->addWidget(_buildTotalsCard(), 1, Qt::AlignTop);
    top->addLayout(side);

    auto* body = new QVBoxLayout(m_form);
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(10);
    body->addLayout(top);
    body->addWidget(_buildBillTo());
    body->addStretch();
    return m_form;
}

QWidget* CheckoutPage::_buildTotalsCard()
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("totalsCard"));
    card->setStyleSheet(QStringLiteral("#totalsCard { border: 1px solid #d0d0d0; border-radius: 10px; }"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setVerticalSpacing(12);
    m_subTotal = amountLabel();
    m_taxGst = amountLabel();
    auto* discount = amountLabel();
    discount->setText(QStringLiteral("₹ 0"));
    m_grandTotal = amountLabel(true);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    // A null label marks the row of the dividing line, so the rows appear in exactly the order
    // listed here.
    const std::vector<std::pair<QString, QLabel*>> rows = {
        {QStringLiteral("Sub Total"), m_subTotal},     {QStringLiteral("Tax GST"), m_taxGst},
        {QStringLiteral("Discount"), discount},        {QString(), nullptr},
        {QStringLiteral("Grand Total"), m_grandTotal},
    };
    int row = 0;
    for (const auto& [name, amount] : rows) {
        if (!amount) {
            grid->addWidget(divider, row++, 0, 1, 2);
            continue;
        }
        QLabel* title = amountLabel(amount == m_grandTotal);
        title->setText(name);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The title uses the row number as it is and the amount then moves it on, so both land in
        // the same row.
        grid->addWidget(title, row, 0);
        grid->addWidget(amount, row++, 1);
    }
    return card;
}

QWidget* CheckoutPage::_buildBillTo()
{
    const OrderInputRef bill = m_args.orderInput;
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 10, 0, 0);

    auto* billTo = new ToggleSwitch;
    billTo->setAccessibleName(QStringLiteral("Bill to: "));
    auto* title = new QLabel(QStringLiteral("Bill to: "));
    title->setFont(largeTitleStyle().font());
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(title);
    switchRow->addWidget(billTo);
    switchRow->addStretch();
    layout->addLayout(switchRow);

    using Field = std::optional<QString> OrderInput::*;
    // Pointers to members let one loop tie each box to its own field of the bill.
    const std::vector<std::pair<QString, Field>> fields = {
        {QStringLiteral("Receiver name"), &OrderInput::reciverName},
        {QStringLiteral("Business name"), &OrderInput::businessName},
        {QStringLiteral("Business address"), &OrderInput::businessAddress},
    };
    m_billToFields = new QWidget;
    auto* grid = new QGridLayout(m_billToFields);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString hint = fields[i].first;
        const Field field = fields[i].second;
        // Two boxes to a row: indexes 0, 1 and 2 go to (0,0), (0,1) and (1,0). That leaves (1,1)
        // for the GSTIN and row 2 for the place of supply; a fourth entry in the list would
        // collide with the GSTIN box.
        grid->addWidget(new CustomTextField({
                            .hintText = hint,
                            .initialValue = (*bill).*field,
                            .onChanged = [bill, field](const QString& text) { (*bill).*field = text; },
                        }),
                        i / 2, i % 2);
    }
    grid->addWidget(new CustomTextField({
                        .hintText = QStringLiteral("GSTIN"),
                        .initialValue = bill->gst,
                        .inputFormatters = {formatters::maxLength(gstin::boxLength)},
                        .onChanged =
                            [this, bill](const QString& text) {
                                // Stored first, because _followPlaceOfSupply takes the GSTIN from
                                // the bill and not from the box.
                                bill->gst = text;
                                _followPlaceOfSupply();
                            },
                        .note = gstin::noteFor,
                    }),
                    1, 1);
    if (m_args.orderType == OrderType::sale)
        grid->addWidget(_buildPlaceOfSupply(), 2, 0);
    m_billToFields->hide();
    layout->addWidget(m_billToFields);
    // The switch changes visibility only: texts already entered stay on the bill when the section
    // is closed again.
    connect(billTo, &ToggleSwitch::toggled, m_billToFields, &QWidget::setVisible);
    return section;
}

QWidget* CheckoutPage::_buildPlaceOfSupply()
{
    const OrderInputRef bill = m_args.orderInput;
    // The bill gets its place of supply as soon as the page is built, even if the user never opens
    // this section. The box takes its first entry from the bill, so this must come before it.
    bill->placeOfSupply = m_placeOfSupply.open(bill->placeOfSupply, _placeOfSupplySources());
    m_placeOfSupplyBox = new CustomDropDownField({
        .label = QStringLiteral("Place of supply"),
        .items = state_codes::entries(),
        .value = state_codes::entryOf(bill->placeOfSupply.value_or(QString())),
        .onChanged = [bill](const QString& entry) { bill->placeOfSupply = state_codes::codeOfEntry(entry); },
        .validator = [](const QString&) { return std::optional<QString>(); }, // none chosen: the shop's state
    });
    return m_placeOfSupplyBox;
}

PlaceOfSupply::Sources CheckoutPage::_placeOfSupplySources() const
{
    // Gathered anew on each call, since the typed GSTIN and the party can change while the page is
    // open. A bill without a party simply has no party GSTIN.
    const OrderInput& bill = *m_args.orderInput;
    return {.typedGstin = bill.gst.value_or(QString()),
            .partyGstin = bill.party ? bill.party->gstin : std::nullopt,
            .shopState = locator.get<CurrentShop>().stateCode()};
}

void CheckoutPage::_followPlaceOfSupply()
{
    if (!m_placeOfSupplyBox)
        return; // a purchase has none
    const OrderInputRef bill = m_args.orderInput;
    // The present choice goes in together with the sources, and the result is compared with it, so
    // the box is touched only when the place really moves. Bill and box are then changed together
    // to keep them in agreement.
    const std::optional<QString> followed = m_placeOfSupply.follow(bill->placeOfSupply, _placeOfSupplySources());
    if (followed == bill->placeOfSupply)
        return;
    bill->placeOfSupply = followed;
    m_placeOfSupplyBox->choose(state_codes::entryOf(followed.value_or(QString())));
}

void CheckoutPage::_showTotals()
{
    // Called once, from the constructor: nothing on this page edits the lines, so the amounts hold
    // for its whole life.
    const BillTotals totals = totalsOf(m_args);
    m_topBar->setTitle(QStringLiteral("%1 products").arg(productCount(*m_args.orderInput)));
    m_grandTotalAction->setText(QStringLiteral("₹ ") + totals.grandTotalText());
    m_subTotal->setText(QStringLiteral("₹ ") + totals.subTotalText());
    m_taxGst->setText(QStringLiteral("₹ ") + totals.taxGstText());
    m_grandTotal->setText(QStringLiteral("₹ ") + totals.grandTotalText());
}

QString CheckoutPage::invoiceNumber() const
{
    return m_checkoutCubit.invoiceNumber(*m_args.orderInput);
}

void CheckoutPage::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // Resizes before the page is on screen are passed over, as the constructor has already asked
    // for a number.
    if (isVisible())
        m_checkoutCubit.makeInvoiceNumber(*m_args.orderInput);
}

void CheckoutPage::changeEvent(QEvent* event)
{
    Screen::changeEvent(event);
    const QEvent::Type type = event->type();
    // Only changes of style, palette or font ask for the number again; others, such as enabling or
    // activation, do not.
    if (type == QEvent::StyleChange || type == QEvent::PaletteChange || type == QEvent::FontChange)
        m_checkoutCubit.makeInvoiceNumber(*m_args.orderInput);
}

InvoiceShareRequest CheckoutPage::_shareRequest()
{
    const BillTotals totals = totalsOf(m_args);
    // The texts are fixed at this moment, while latestInvoiceNumber looks the number up when it is
    // called. It gives an empty text once the page is gone.
    InvoiceShareRequest request{
        .bill = m_args.orderInput,
        .orderType = m_args.orderType,
        .invoiceNumber = invoiceNumber(),
        .subTotal = totals.subTotalText(),
        .taxGst = totals.taxGstText(),
        .grandTotal = totals.grandTotalText(),
        .latestInvoiceNumber = [page = QPointer(this)] { return page ? page->invoiceNumber() : QString(); },
    };
    // Without a receipt printer the function stays empty, which is how the receiver can tell. It
    // captures the printing service and not the page, so it may be called after the page has
    // closed, as long as the service still exists.
    if (m_printing.hasPrinter(PrinterRole::receipt))
        request.printReceipt = [printing = &m_printing](const User& seller, const InvoiceShareRequest& shown) {
            printing->printReceipt(seller, shown);
        };
    return request;
}

void CheckoutPage::_onTapShare()
{
    locator.get<TillDocuments>().shareInvoice(this, _shareRequest());
}

void CheckoutPage::_onTapSave()
{
    // An error counts as ready, so a failed order can be saved again from the same page; while
    // loading or after success a press does nothing.
    if (!std::holds_alternative<CheckoutInitial>(m_checkoutCubit.state())
        && !std::holds_alternative<CheckoutError>(m_checkoutCubit.state()))
        return; // one order at a time
    m_form->save();
    if (!m_form->validate())
        return;
    const QString number = invoiceNumber();
    if (number.isEmpty())
        return; // the network time has not answered yet
    if (m_args.orderType == OrderType::purchase)
        m_checkoutCubit.createPurchaseOrder(m_args.orderInput, number);
    else
        m_checkoutCubit.createSalesOrder(m_args.orderInput, number);
}

void CheckoutPage::_onState(const CheckoutState& state)
{
    // Each new state ends the running wait, so an answer within the delay means no offer beside
    // the spinner. Only loading starts it again.
    m_sendLaterOffer.stop();
    if (std::holds_alternative<CheckoutLoading>(state)) {
        m_views->setCurrentIndex(1);
        m_sendLater->hide();
        m_sendLaterOffer.start(sendLaterDelay);
    } else if (const auto* success = std::get_if<CheckoutSuccess>(&state)) {
        _removeBill();
        // A success that brings its own notice shows that text in place of the usual one, never
        // both.
        if (success->notice)
            locator.get<GlobalServices>().infoSnackBar(*success->notice);
        else
            locator.get<GlobalServices>().successSnackBar(QStringLiteral("Order was created successfully"));
    } else if (const auto* error = std::get_if<CheckoutError>(&state)) {
        // The button may still be showing from the wait, so it is hidden first and offered again
        // only for an order that was not sent.
        m_sendLater->hide();
        if (error->unsent)
            _offerSendLater(m_formActions, m_save);
        m_views->setCurrentIndex(0); // everything typed is still there
    }
}

void CheckoutPage::_offerSendLater(QBoxLayout* place, QWidget* anchor)
{
    // The button can be in either layout, and removing it from one that does not hold it does
    // nothing. The anchor's index is read after the removal: in the form, save is at 3 and the
    // button goes to 4; beside the spinner at 1 it goes to 2, before the closing stretch.
    m_formActions->removeWidget(m_sendLater);
    m_progress->removeWidget(m_sendLater);
    place->insertWidget(place->indexOf(anchor) + 1, m_sendLater);
    m_sendLater->show();
}

void CheckoutPage::_onTapSendLater()
{
    const CheckoutCubit::Later later = m_checkoutCubit.orderForLater(*m_args.orderInput);
    // Checked apart from the other outcomes because the user can act on it: the order attempted at
    // Save no longer matches the bill, so it is not put aside.
    if (std::holds_alternative<CheckoutCubit::BillChanged>(later)) {
        m_sendLater->hide();
        locator.get<GlobalServices>().errorSnackBar(
            QStringLiteral("The bill has changed since Save: press Save to send it as it is now"));
        return;
    }
    const auto* order = std::get_if<OutboxEntry>(&later);
    // keep() is tried only when there is an order, and nothing below runs unless it succeeds: the
    // bill must not leave the list before the outbox has it.
    if (!order || !m_outbox.keep(*order))
        return; // a kept order's failure has shown its notice; the bill stays parked
    // Closing also keeps a late success from running _removeBill a second time.
    m_checkoutCubit.close(); // a late answer is the outbox's to hear: the same key gets the same reply
    m_sendLater->hide();
    _removeBill();
    locator.get<GlobalServices>().infoSnackBar(
        QStringLiteral("The %1 is kept on this till and will be sent when the server answers")
            .arg(orderTypeName(m_args.orderType)));
}

// The bill has gone (to the web service, or to the outbox): its receipt to the printer, off the billing
// list, back to the start.
void CheckoutPage::_removeBill()
{
    // Only sales are handed to the printing service here; a purchase goes straight to its removal.
    if (m_args.orderType == OrderType::sale)
        m_printing.afterSale(_shareRequest());
    if (m_args.orderType == OrderType::purchase)
        m_billing.removePurchaseBillItems(m_args.billId);
    else
        m_billing.removeSalesBillItems(m_args.billId);
    // The page is the timer's context, so the return is dropped if the page is destroyed within
    // the delay.
    QTimer::singleShot(returnDelayMs, this, [this] { _returnToFirstScreen(); });
}

void CheckoutPage::_returnToFirstScreen()
{
    // Held in a local so that the loop can go on after this page itself has been popped. From
    // depth 3 it pops twice and leaves the first screen; at depth 1 it does nothing.
    Navigator* stack = navigator();
    while (stack && stack->depth() > 1)
        stack->pop(); // this screen goes too, later, by deleteLater
}

#include "moc_checkout_page.cpp"
