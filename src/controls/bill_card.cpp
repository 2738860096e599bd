/*
 * Paints a bill as a fixed-height card of label and value rows. refresh() works out the rows from
 * the shared bill and takes the height and the accessible name from them, while paintEvent() draws
 * only what refresh() stored, so a changed bill shows after the next refresh(). CardGestures
 * reports sideways drags, which move just the painted face over a red ground; the widget itself
 * stays where it is.
 */
#include "controls/bill_card.h"

#include "app/theme.h"
#include "controls/card_face.h"
#include "controls/card_gestures.h"
#include "models/bill_totals.h"

#include <QIcon>
#include <QPainter>

namespace {

constexpr int padding = 8;
constexpr int iconSide = 40;

const QPixmap& whiteDeleteIcon()
{
    // SourceIn keeps the icon's transparency and replaces its colour, which turns the shape white.
    // The static holds the result, so the icon is rendered once, when a drag is first painted.
    static const QPixmap icon = [] {
        QPixmap shape = QIcon(QStringLiteral(":/assets/icons/delete.svg")).pixmap(iconSide, iconSide);
        QPainter tint(&shape);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shape.rect(), Qt::white);
        return shape;
    }();
    return icon;
}

} // namespace

BillCard::BillCard(QString key, OrderInputRef bill, OrderType kind, QWidget* parent)
    : QFrame(parent)
    , m_key(std::move(key))
    , m_bill(std::move(bill))
    , m_kind(kind)
    , m_gestures(new CardGestures(this, true))
{
    setFocusPolicy(Qt::StrongFocus);
    // CardGestures sends 0 on release, which brings the face back and hides the red ground.
    connect(m_gestures, &CardGestures::dragged, this, [this](int dx) {
        m_offset = dx;
        update();
    });
    refresh();
}

QList<FigureRow> BillCard::rowsOf(const OrderInput& bill, OrderType kind)
{
    const BillTotals totals = billTotals(bill.orderItems ? *bill.orderItems : std::vector<OrderItemInput>{}, kind);
    QList<FigureRow> rows;
    // A bill without a table number gets "-1", so the one comparison below leaves out the row for
    // a missing number and for a stored "-1" alike.
    const QString table = bill.tableNo.value_or(QStringLiteral("-1"));
    if (kind == OrderType::sale && table != QLatin1String("-1"))
        rows.append({.label = QStringLiteral("Table No"), .value = table, .bold = true});
    rows.append({.label = QStringLiteral("Sub Total"), .value = QStringLiteral("₹ ") + totals.subTotalText()});
    rows.append({.label = QStringLiteral("Tax GST"), .value = QStringLiteral("₹ ") + totals.taxGstText()});
    rows.append({.label = QStringLiteral("Discount"), .value = QStringLiteral("₹ 0")});
    rows.append({.label = QStringLiteral("Grand Total"),
                 .value = QStringLiteral("₹ ") + totals.grandTotalText(),
                 .bold = true,
                 .dividerAbove = true});
    return rows;
}

void BillCard::refresh()
{
    m_rows = rowsOf(*m_bill, m_kind);
    setFixedHeight(figure_rows::height(m_rows) + 2 * padding + 4);
    setAccessibleName(figure_rows::spoken(m_rows));
    update();
}

void BillCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The space left at the bottom holds the shadow, which paintCardFace() draws 3 pixels below
    // the face.
    const QRect card = rect().adjusted(2, 1, -2, -4);
    if (m_offset != 0) {
        painter.fillRect(card, theme::errorRed);
        const int y = card.center().y() - iconSide / 2;
        painter.drawPixmap(card.left() + 16, y, whiteDeleteIcon());
        painter.drawPixmap(card.right() - 16 - iconSide, y, whiteDeleteIcon());
    }
    const QRect face = card.translated(m_offset, 0);
    paintCardFace(painter, face, 6, hasFocus());
    figure_rows::paint(painter, face.adjusted(padding + 4, padding, -padding - 4, -padding), m_rows);
}

#include "moc_bill_card.cpp"
