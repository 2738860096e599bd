/*
 * Builds a card for one online order from plain labels, with its lines in a scroll area, and
 * paints the white panel and shadow behind them. The constructor does all the work: it derives
 * text sizes from the window height, then stacks the header, the lines, the total and, if given,
 * the buttons. Nothing is updated afterwards, so a changed order or window height needs a new
 * card. Absent values are spelled "null" instead of being left out.
 */
#include "controls/online_order_card.h"

#include "app/text_style.h"
#include "app/theme.h"
#include "controls/custom_button.h"
#include "controls/custom_icons.h"
#include "controls/elided_label.h"

#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QColor grey(0x75, 0x75, 0x75);
// Used by both the constructor's bottom margin and paintEvent, which must agree or the contents
// would run into the shadow.
constexpr int shadowDepth = 3;
constexpr int radius = 12;

QString amountText(std::optional<qint64> amount)
{
    // No digit grouping is applied: 125000 reads "₹125000", and an absent amount "₹null".
    return QStringLiteral("₹") + (amount ? QString::number(*amount) : QStringLiteral("null"));
}

// Font and colour through the palette: style sheets on every label of every card cost too much.
template <class Label>
Label* styled(Label* shown, const TextStyle& style)
{
    shown->setFont(style.font());
    // The palette is copied, changed in one role and set back, so the label's other colours stay
    // as they were.
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, style.color);
    shown->setPalette(palette);
    return shown;
}

QLabel* label(const QString& text, const TextStyle& style, QWidget* parent)
{
    return styled(new QLabel(text, parent), style);
}

ElidedLabel* elided(const QString& text, const TextStyle& style, QWidget* parent)
{
    return styled(new ElidedLabel(text, parent), style);
}

// The product name over its quantity and line price.
QWidget* lineBlock(const Items& line, const TextStyle& bold, const TextStyle& small, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    column->addWidget(elided(line.productName.value_or(QStringLiteral("null")), bold, block));
    auto* row = new QHBoxLayout;
    row->addWidget(
        label(QStringLiteral("qty: ") + (line.quantity ? QString::number(*line.quantity) : QStringLiteral("null")),
              small, block));
    row->addStretch();
    row->addWidget(label(QStringLiteral("Price: ") + amountText(online_order::linePrice(line)), small, block));
    column->addLayout(row);
    return block;
}

CustomButton* actionButton(const QString& title, int textSize, std::function<void()> onPressed, QWidget* parent)
{
    auto* button
        = new CustomButton({.title = title,
                            .padding = QMargins(8, 4, 8, 4),
                            .textStyle = largeTitleStyle().withSize(textSize).withWeight(700).withColor(Qt::white),
                            .onPressed = std::move(onPressed)},
                           parent);
    // The height follows the text: size 13 gives 34 pixels.
    button->setMinimumSize(0, textSize * 2 + 8); // two side by side in half a window
    return button;
}

} // namespace

OnlineOrderCard::OnlineOrderCard(const OnlineOrder& order, int windowHeight,
                                 std::optional<OnlineOrderCardActions> actions, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("onlineOrderCard"));
    const QString number = QStringLiteral("#") + order.id.value_or(QStringLiteral("null"));
    // Made once and used twice, so the accessible description and the visible total cannot differ.
    const QString total = QStringLiteral("Total price: ") + amountText(online_order::totalPrice(order));
    setAccessibleName(QStringLiteral("Order ") + number);
    setAccessibleDescription(online_order::dateText(order) + QStringLiteral(", ") + total);

    // Integer division with a floor for small windows: a height of 800 gives 16 here, 11 for small
    // text and 13 for line names; a height of 400 would give 8, 5 and 6, and is raised to 12, 10
    // and 11.
    const int large = std::max(12, windowHeight / 50);
    const int small = std::max(10, windowHeight / 70);
    const TextStyle heading{.size = large, .weight = 700, .family = QStringLiteral("GilroyBold")};
    const TextStyle medium{.size = small, .color = grey, .family = QStringLiteral("GilroyMedium")};
    const TextStyle lineName{.size = std::max(11, windowHeight / 60), .weight = 700};

    auto* column = new QVBoxLayout(this);
    // The bottom margin is 13, not 10, because the lowest 3 pixels of the widget belong to the
    // shadow.
    column->setContentsMargins(12, 10, 12, 10 + shadowDepth);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(CustomIcons::pixmap(CustomIcons::receipt, theme::infoOrange, large + 4));
    top->addWidget(icon);
    // The stretch lets the order number take the width that the icon and date leave.
    top->addWidget(elided(number, heading, this), 1);
    top->addWidget(label(online_order::dateText(order), medium, this));
    column->addLayout(top);

    auto* lines = new QWidget;
    auto* lineColumn = new QVBoxLayout(lines);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(2);
    // An order without a list of items still gets the scroll area, just an empty one.
    if (order.items)
        for (const Items& line : *order.items)
            lineColumn->addWidget(lineBlock(line, lineName, medium, lines));
    // Keeps a few lines together at the top instead of spreading them over the height.
    lineColumn->addStretch();
    auto* scroll = new QScrollArea(this); // more lines than the fixed height holds scroll inside the card
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab then goes to the buttons and does not stop at each card's scroll area.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(lines);
    // Must come after setWidget, which switches the background fill on.
    lines->setAutoFillBackground(false); // the card's white shows through
    column->addWidget(scroll, 1);

    auto* totalLabel = label(total, heading, this);
    totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(totalLabel);

    // Without actions no buttons are made and m_accept stays null, which callers of acceptButton()
    // must check.
    if (actions) {
        auto* buttons = new QHBoxLayout;
        // The callbacks are moved out of `actions`, so it must not be used for them again below.
        m_accept = actionButton(QStringLiteral("Accept"), small + 2, std::move(actions->accept), this);
        buttons->addWidget(m_accept);
        buttons->addWidget(actionButton(QStringLiteral("Reject"), small + 2, std::move(actions->reject), this));
        column->addLayout(buttons);
    }
}

void OnlineOrderCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // For a widget 200 pixels high the card covers 0 to 197 and the shadow 3 to 200.
    const QRect card = rect().adjusted(0, 0, 0, -shadowDepth);
    painter.setBrush(QColor(0, 0, 0, 28));
    // The shadow is drawn first; the white card then covers all of it but the strip that shows
    // below.
    painter.drawRoundedRect(card.translated(0, shadowDepth), radius, radius);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, radius, radius);
}

#include "moc_online_order_card.cpp"
