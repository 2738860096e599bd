/*
 * Lists online orders under a state filter and two date buttons, and passes what the user does on
 * to m_cubit. Nothing is redrawn by the handlers themselves: each change comes back as a state
 * through _render, which shows the spinner or hands the state's view to _drawView and then its
 * focus to _giveKeyboard. Cubit calls that take time run under tasks::runFor with this page as
 * owner, while picked dates are passed on directly.
 */
#include "pages/online_order_list.h"

#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "controls/choice_dialog.h"
#include "controls/date_picker_dialog.h"
#include "controls/readable_drop_down.h"
#include "controls/online_order_grid.h"
#include "controls/progress_indicator.h"
#include "controls/top_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A button and not a text field: a date gets in only through the dialog of _pickDate, so there is
// no typed text to check.
QPushButton* dateBox(QWidget* parent)
{
    auto* box = new QPushButton(parent);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumWidth(160);
    box->setFont(TextStyle{.size = 15, .family = QStringLiteral("GilroyMedium")}.font());
    box->setStyleSheet(QStringLiteral("QPushButton { color: #757575; background: white; border: 1px solid #BDBDBD;"
                                      " border-radius: 8px; padding: 8px 16px; }"
                                      "QPushButton:focus { border-color: %1; }")
                           .arg(theme::accent.name()));
    return box;
}

// The accessible name moves along with the text, so a screen reader reads out the date that is
// shown and not an earlier one.
void setBoxText(QPushButton* box, const QString& text)
{
    box->setText(text);
    box->setAccessibleName(text);
}

} // namespace

// Members are initialised in the order the header declares them, so m_dateRow has to stay above
// m_startBox and m_endBox, which take it as their parent. The widgets made here without a parent
// get one when the layouts holding them are joined to the page's own layout.
OnlineOrderList::OnlineOrderList(QWidget* parent)
    : Screen(parent)
    , m_body(new QStackedLayout)
    , m_stateBox(new QComboBox)
    , m_dateRow(new QWidget)
    , m_startBox(dateBox(m_dateRow))
    , m_endBox(dateBox(m_dateRow))
    , m_noData(new QLabel(QStringLiteral("No data found!")))
    , m_results(new QStackedLayout)
    , m_grid(
          new OnlineOrderGrid({.accept = [this](int position) { tasks::runFor(this, m_cubit.acceptOrder(position)); },
                               .reject = [this](int position) { tasks::runFor(this, _confirmReject(position)); }}))
{
    setAutoFillBackground(true);
    auto* bar = new TopBar(QStringLiteral("Order Lists"));
    bar->setTitleSizeFromWindowHeight(40);
    bar->centreTitle();
    auto* refresh = new QToolButton(bar);
    refresh->setText(QStringLiteral("Refresh"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    refresh->setToolTip(QStringLiteral("Refresh (F5)"));
    refresh->setAutoRaise(true);
    bar->addAction(refresh);
    connect(refresh, &QToolButton::clicked, this, [this] { _onRefresh(); });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Shares _onRefresh with the button, so its check for a running load covers both ways in.
    connect(f5, &QShortcut::activated, this, [this] { _onRefresh(); });

    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ProgressIndicator(theme::accent), 0, Qt::AlignCenter);

    m_stateBox->addItems(online_order::stateLabels());
    m_stateBox->setAccessibleName(QStringLiteral("Order state"));
    m_stateBox->setToolTip(QStringLiteral("Order state"));
    m_stateBox->setMinimumWidth(220);
    m_stateBox->setStyleSheet(
        QStringLiteral("QComboBox { background: white; border: 1px solid #BDBDBD; border-radius: 8px;"
                       " padding: 6px 12px; }"));
    makeListReadable(m_stateBox);
    // The activated signal comes only from a choice by the user. When _drawView sets the box from
    // a view nothing is emitted, so drawing a state cannot start another request.
    connect(m_stateBox, &QComboBox::activated, this,
            [this](int index) { tasks::runFor(this, m_cubit.chooseState(m_stateBox->itemText(index))); });

    setBoxText(m_startBox, online_order::startHint);
    setBoxText(m_endBox, online_order::endHint);
    connect(m_startBox, &QPushButton::clicked, this, [this] { _pickDate(true); });
    connect(m_endBox, &QPushButton::clicked, this, [this] { _pickDate(false); });
    auto* dates = new QHBoxLayout(m_dateRow);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addStretch();
    dates->addWidget(m_startBox);
    dates->addSpacing(20);
    dates->addWidget(m_endBox);
    dates->addStretch();

    m_noData->setAlignment(Qt::AlignCenter);
    m_noData->setFont(largeTitleStyle().font());
    // The order fixes the indexes _drawView uses: 0 is the "No data found!" label, 1 the grid.
    m_results->addWidget(m_noData);
    m_results->addWidget(m_grid);

    auto* orders = new QWidget;
    auto* ordersLayout = new QVBoxLayout(orders);
    ordersLayout->setContentsMargins(10, 10, 10, 0);
    ordersLayout->setSpacing(12);
    ordersLayout->addWidget(m_stateBox, 0, Qt::AlignHCenter);
    ordersLayout->addWidget(m_dateRow);
    ordersLayout->addLayout(m_results, 1);

    // Index 0 is the spinner and 1 the orders, as _render and _drawView expect; being added first,
    // the spinner is also what shows at the start.
    m_body->addWidget(waiting);
    m_body->addWidget(orders);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addLayout(m_body, 1);

    // Listening starts before the first read, so the states that read causes are all drawn.
    m_cubit.listen([this](const OnlineOrderState& state) { _render(state); });
    tasks::runFor(this, m_cubit.orderHistory());
}

OnlineOrderList::~OnlineOrderList()
{
    // The listener captured this page, so the cubit is closed before the widgets it draws into are
    // destroyed.
    m_cubit.close();
}

void OnlineOrderList::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // The grid is told the height of the whole window, not of this page; _drawView repeats it, as
    // a view can arrive without a resize.
    m_grid->setWindowHeight(window()->height());
}

void OnlineOrderList::_render(const OnlineOrderState& state)
{
    if (const auto* list = std::get_if<OnlineOrderListRender>(&state)) {
        _drawView(list->view);
        // Only after the view is drawn, because the position in the focus refers to the cards of
        // the new list.
        _giveKeyboard(list->focus);
    } else if (const auto* error = std::get_if<OnlineOrderError>(&state)) {
        _drawView(error->view); // its notice is shown; the orders stay as they were
        _giveKeyboard(error->focus);
    } else {
        m_body->setCurrentIndex(0);
    }
}

// Without a focus in the state the keyboard stays where it is. A focus that names a card goes to
// that card's "Accept", and one without a card goes to the state box.
void OnlineOrderList::_giveKeyboard(const std::optional<OnlineOrderFocus>& focus)
{
    if (!focus)
        return;
    if (focus->card)
        m_grid->focusAccept(*focus->card);
    else
        m_stateBox->setFocus(Qt::OtherFocusReason);
}

// Accept and Reject sit side by side and look alike: a reject is confirmed first, No being the first choice.
QCoro::Task<> OnlineOrderList::_confirmReject(int position)
{
    const bool yes = co_await askNoOrYes(this, {.objectName = QStringLiteral("rejectOrderDialog"),
                                                .title = QStringLiteral("Reject"),
                                                .text = QStringLiteral("Reject this order?")});
    // Any answer but Yes ends here, before a request is made.
    if (!yes)
        co_return;
    co_await m_cubit.rejectOrder(position);
}

void OnlineOrderList::_drawView(const OnlineOrderView& view)
{
    m_stateBox->setCurrentText(view.stateFilter);
    m_dateRow->setVisible(view.dateRowShown());
    setBoxText(m_startBox, view.startText);
    setBoxText(m_endBox, view.endText);
    // An empty list shows the label, otherwise the grid. The pointer in the view is followed
    // without a check, so a view must bring a list even when it has no orders.
    m_results->setCurrentIndex(view.shown->empty() ? 0 : 1);
    m_grid->setWindowHeight(window()->height());
    m_grid->setOrders(view.shown, view.showsActions());
    m_body->setCurrentIndex(1);
    settleFocus();
}

// Presses during a load are dropped, not queued, so holding F5 does not pile up reads.
void OnlineOrderList::_onRefresh()
{
    if (std::holds_alternative<OnlineOrderLoading>(m_cubit.state()))
        return; // a request is under way
    tasks::runFor(this, m_cubit.orderHistory());
}

void OnlineOrderList::_pickDate(bool start)
{
    auto* dialog = new DatePickerDialog(QDate::currentDate(), QDate(2000, 1, 1), QDate(2101, 1, 1), this);
    // Each click makes a new dialog that frees itself. The deletion waits for the event loop, so
    // the accepted handler can still read selectedDate().
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, start] {
        if (start)
            m_cubit.pickStartDate(dialog->selectedDate());
        else
            m_cubit.pickEndDate(dialog->selectedDate());
    });
    // Returns at once without blocking; the date arrives later through accepted, and a cancelled
    // dialog leaves both bounds unchanged.
    dialog->open();
}

#include "moc_online_order_list.cpp"
