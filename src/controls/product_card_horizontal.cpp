/*
 * Paints each product of the grid and maps mouse releases back to card actions. Both sides use the
 * same static rectangle functions on the cell, so moving a part there moves its drawing and its
 * click area together. The product and its picked count come from the model at each paint and
 * click, and the delegate changes neither: it emits a signal and leaves the action to the
 * receiver. Scaled pictures are the one thing it keeps between paints.
 */
#include "controls/product_card_horizontal.h"

#include "app/theme.h"
#include "common/locator.h"
#include "controls/product_grid_model.h"
#include "controls/two_column_grid_view.h"
#include "conventions/number_text.h"
#include "models/product.h"
#include "platform/network_image_cache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The area right of the picture, for the name, rows and counter. For a 400 by 250 cell at 0,0 the
// card spans 6 to 393 across and 6 to 243 down, the picture ends at x 160, and this part runs from
// 172,16 to 383,233.
QRect rightPart(const QRect& cell)
{
    const QRect card = ProductCardHorizontal::cardRect(cell);
    const QRect picture = ProductCardHorizontal::pictureRect(cell);
    return QRect(QPoint(picture.right() + 12, card.top() + 10), QPoint(card.right() - 10, card.bottom() - 10));
}


} // namespace

ProductCardHorizontal::ProductCardHorizontal(bool selectionMode, OrderType orderType, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_selectionMode(selectionMode)
    , m_orderType(orderType)
    , m_placeholder(QStringLiteral(":/assets/images/image_placeholder.png"))
{}

QRect ProductCardHorizontal::cardRect(const QRect& cell)
{
    return cell.adjusted(6, 6, -6, -6);
}

QRect ProductCardHorizontal::pictureRect(const QRect& cell)
{
    const QRect card = cardRect(cell);
    // Two fifths of the card's width less the 8 pixel left margin: a 388 wide card gives 155 - 8 =
    // 147.
    return QRect(card.left() + 8, card.top() + 8, card.width() * 2 / 5 - 8, card.height() - 16);
}

QRect ProductCardHorizontal::menuRect(const QRect& cell)
{
    const QRect card = cardRect(cell);
    return QRect(card.right() - 50, card.top() + 8, 28, 28);
}

QRect ProductCardHorizontal::plusRect(const QRect& cell)
{
    const QRect right = rightPart(cell);
    // Hangs from the bottom of the right part, so the counter keeps its place however many rows
    // are drawn above it.
    return QRect(right.left(), right.bottom() - 34, 34, 34);
}

QRect ProductCardHorizontal::minusRect(const QRect& cell)
{
    // 90 pixels from plus to minus, less the 34 of the button, leaves about 56 pixels between them
    // for the count.
    return plusRect(cell).translated(90, 0);
}

QRect ProductCardHorizontal::badgeRect(const QRect& cell)
{
    // Measured from the cell and not the card, so the badge sits across the card's top right
    // corner, partly in the 6 pixel margin.
    return QRect(cell.right() - 24, cell.top(), 24, 24);
}

QList<QPair<QString, QString>> ProductCardHorizontal::rowsOf(const Product& product)
{
    QList<QPair<QString, QString>> rows;
    rows.append(
        {QStringLiteral("Available"), product.quantity ? QString::number(*product.quantity) : QStringLiteral("null")});
    // Four rows with GST, two without; paintCard draws them in this order.
    if (product.hasGst()) {
        rows.append({QStringLiteral("Price"), QStringLiteral("₹ ") + product.baseSellingPrice});
        rows.append(
            {QStringLiteral("GST @") + product.GSTRate + QStringLiteral("%"), QStringLiteral("₹ ") + product.saleIGST});
    }
    rows.append(
        {QStringLiteral("Net Sell Price"), QStringLiteral("₹ ") + conventions::shortestDouble(product.sellingPrice)});
    return rows;
}

QImage ProductCardHorizontal::filled(const QImage& image, const QSize& size) const
{
    // cacheKey() differs for different image contents, so a picture that replaces the placeholder
    // gets its own entry, while all cards of one size share the placeholder's.
    const QString key = QStringLiteral("%1 %2x%3").arg(image.cacheKey()).arg(size.width()).arg(size.height());
    if (const QImage* made = m_filled.object(key))
        return *made;
    // Scales until both sides cover the target, then cuts the middle out. A 300 by 300 picture for
    // 147 by 222 becomes 222 by 222, and the crop starts at x (222 - 147) / 2 = 37.
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    auto* made = new QImage(scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                                        size.width(), size.height()));
    // The cache takes ownership and drops the least recently used entries beyond 400. With the
    // default cost of 1 the new entry itself fits, so made is still valid for the copy below.
    m_filled.insert(key, made);
    return *made;
}

QSize ProductCardHorizontal::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // In another kind of view, or with no widget, the cast gives null and a fixed size is used.
    const auto* view = dynamic_cast<const TwoColumnGridView*>(option.widget);
    return view ? view->cellSize() : QSize(300, cellHeight);
}

void ProductCardHorizontal::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for many cells, so pens, brushes and fonts set here must be undone
    // before the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const Product* product = ProductGridModel::productOf(index);
    // A row whose product is not there yet gets a placeholder text; editorEvent ignores clicks on
    // it for the same reason.
    if (!product) {
        painter->setPen(Qt::black);
        painter->drawText(option.rect, Qt::AlignCenter, QStringLiteral("loading"));
    } else {
        const int count = index.data(ProductGridModel::CountRole).toInt();
        paintCard(painter, option.rect, *product, count);
        // Drawn after the card so that the badge lies on top of its corner.
        if (showsCounter(count)) {
            const QRect badge = badgeRect(option.rect);
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme::successGreen);
            painter->drawEllipse(badge);
            painter->setPen(QPen(Qt::white, 2.5));
            painter->drawPolyline(QPolygon(
                {badge.center() + QPoint(-6, 0), badge.center() + QPoint(-2, 5), badge.center() + QPoint(6, -5)}));
        }
    }
    painter->restore();
}

void ProductCardHorizontal::paintCard(QPainter* painter, const QRect& cell, const Product& product, int count) const
{
    const QRect card = cardRect(cell);
    painter->setPen(Qt::NoPen);
    // The shadow goes first, 3 pixels lower, and the white card then covers all but its bottom
    // edge.
    painter->setBrush(QColor(0, 0, 0, 28));
    painter->drawRoundedRect(card.translated(0, 3), 12, 12);
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, 12, 12);

    const QRect picture = pictureRect(cell);
    QImage image = product.image ? locator.get<NetworkImageCache>().image(QUrl(*product.image)) : QImage();
    if (image.isNull())
        image = m_placeholder;
    QPainterPath clip;
    clip.addRoundedRect(picture, 10, 10);
    // Limits the rounded clip to the picture; without the restore the texts and buttons below
    // would be cut off by it.
    painter->save();
    painter->setClipPath(clip);
    if (!image.isNull())
        painter->drawImage(picture.topLeft(), filled(image, picture.size()));
    painter->restore();

    const QRect right = rightPart(cell);
    QFont bold = painter->font();
    bold.setPixelSize(17);
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(Qt::black);
    // Ends 4 pixels before the menu button, so a long name is elided and does not run under the
    // dots.
    const QRect nameRect(right.left(), right.top(), menuRect(cell).left() - right.left() - 4, 28);
    painter->drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(product.name.value_or(QString()), Qt::ElideRight, nameRect.width()));
    painter->setPen(QColor(0xDD, 0xDD, 0xDD));
    painter->drawLine(right.left(), right.top() + 34, right.right(), right.top() + 34);

    QFont plain = painter->font();
    plain.setPixelSize(14);
    plain.setBold(false);
    painter->setFont(plain);
    // In the 250 high cell above, rows start at y 58 and 26 apart, so a fourth row ends at 159,
    // clear of the counter at 199. A further row or a lower cell has to keep that gap.
    int y = right.top() + 42;
    for (const auto& [label, value] : rowsOf(product)) {
        const QRect row(right.left(), y, right.width(), 24);
        painter->setPen(QColor(0x55, 0x55, 0x55));
        painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter->setPen(Qt::black);
        painter->drawText(row, Qt::AlignRight | Qt::AlignVCenter, value);
        y += 26;
    }

    painter->setPen(QPen(Qt::black, 2));
    const QRect menu = menuRect(cell);
    for (int dot = -1; dot <= 1; ++dot)
        painter->drawEllipse(QPoint(menu.center().x(), menu.center().y() + dot * 6), 1, 1);

    if (showsCounter(count)) {
        const QRect plus = plusRect(cell);
        const QRect minus = minusRect(cell);
        painter->setPen(QPen(theme::accent, 2.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(plus.adjusted(3, 3, -3, -3));
        painter->drawEllipse(minus.adjusted(3, 3, -3, -3));
        painter->drawLine(plus.center() + QPoint(-7, 0), plus.center() + QPoint(7, 0));
        painter->drawLine(plus.center() + QPoint(0, -7), plus.center() + QPoint(0, 7));
        painter->drawLine(minus.center() + QPoint(-7, 0), minus.center() + QPoint(7, 0));
        // The rows switched the painter to the plain font, so the bold one is set again for the
        // count.
        painter->setFont(bold);
        painter->setPen(Qt::black);
        painter->drawText(QRect(plus.right(), plus.top(), minus.left() - plus.right(), plus.height()), Qt::AlignCenter,
                          QString::number(count));
    }
}

bool ProductCardHorizontal::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    // Acts on the release alone; returning false leaves other events, and clicks on rows still
    // loading, unhandled here.
    if (event->type() != QEvent::MouseButtonRelease || !ProductGridModel::productOf(index))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    const int count = index.data(ProductGridModel::CountRole).toInt();
    // The menu, plus and minus lie inside the card, so they are tested first; otherwise a click on
    // them would count as a tap. While no counter shows, the places of plus and minus belong to
    // the card.
    if (menuRect(option.rect).contains(at))
        Q_EMIT menuRequested(index, mouse->globalPosition().toPoint());
    else if (showsCounter(count) && plusRect(option.rect).contains(at))
        Q_EMIT plusPressed(index);
    else if (showsCounter(count) && minusRect(option.rect).contains(at))
        Q_EMIT minusPressed(index);
    else if (cardRect(option.rect).contains(at))
        Q_EMIT tapped(index, count);
    // Also true for a left click in the margin around the card, which is consumed without a
    // signal.
    return true;
}

#include "moc_product_card_horizontal.cpp"
