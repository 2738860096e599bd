/*
 * Shows one bill line as a card with its picture, quantity buttons and money figures. setLine
 * stores the product and quantity and works out the rows once, and paintEvent draws from that
 * stored state. The plus and minus buttons just call the owner's callbacks: the quantity on the
 * card changes when the owner calls setLine again. The picture's rectangle anchors the rest, as
 * the buttons sit under it and the figures start to its right.
 */
#include "controls/product_card_purchase.h"

#include "app/theme.h"
#include "common/locator.h"
#include "controls/card_face.h"
#include "controls/card_gestures.h"
#include "controls/outlined_glyph_button.h"
#include "models/bill_totals.h"
#include "platform/network_image_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padding = 8;
constexpr int pictureHeight = 120;
constexpr int buttonSide = OutlinedGlyphButton::side;

QString rupees(Money amount)
{
    return QStringLiteral("₹ ") + amount.decimalText();
}

const QImage& placeholder()
{
    // Loaded at the first call and then shared by all cards.
    static const QImage image(QStringLiteral(":/assets/images/image_placeholder.png"));
    return image;
}

} // namespace

ProductCardPurchase::ProductCardPurchase(ProductRef product, int quantity, std::function<void()> onAdd,
                                         std::function<void()> onRemove, OrderType billKind,
                                         std::function<void()> onLongPress, QWidget* parent)
    : QFrame(parent)
    , m_billKind(billKind)
    , m_plus(new OutlinedGlyphButton(OutlinedGlyphButton::Glyph::plus, QStringLiteral("Plus"), this))
    , m_minus(new OutlinedGlyphButton(OutlinedGlyphButton::Glyph::minus, QStringLiteral("Minus"), this))
{
    setFixedHeight(cardHeight);
    setMinimumWidth(300);
    setFocusPolicy(Qt::StrongFocus);
    // Both callbacks are called without a check, so they must not be empty; onLongPress alone may
    // be left out.
    connect(m_plus, &QAbstractButton::clicked, this, [onAdd = std::move(onAdd)] { onAdd(); });
    connect(m_minus, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    if (onLongPress) {
        auto* gestures = new CardGestures(this, false);
        connect(gestures, &CardGestures::longPressed, this, [onLongPress = std::move(onLongPress)] { onLongPress(); });
    }
    // Fires for whichever picture has loaded, and paintEvent then asks the cache again, so a card
    // showing the placeholder picks up its own picture.
    connect(&locator.get<NetworkImageCache>(), &NetworkImageCache::loaded, this, qOverload<>(&QWidget::update));
    // Must be done before the first paint, which reads m_product; the product must not be null.
    setLine(std::move(product), quantity);
}

void ProductCardPurchase::setLine(ProductRef product, int quantity)
{
    m_product = std::move(product);
    m_quantity = quantity;
    // The rows are a snapshot: if the product's prices change later, the card shows the old
    // figures until setLine is called again.
    m_rows = rowsOf(*m_product, m_quantity, m_billKind);
    const QString name = m_product->name.value_or(QString());
    setAccessibleName(name);
    setToolTip(name);
    setAccessibleDescription(QStringLiteral("Quantity %1, ").arg(m_quantity) + figure_rows::spoken(m_rows));
    update();
}

QList<FigureRow> ProductCardPurchase::rowsOf(const Product& product, int quantity, OrderType billKind)
{
    const LineFigures figures = lineFigures(product, quantity, billKind);
    // A product without GST still gets its tax row, reading "Tax GST @0%", so the card has the
    // same four rows for any product.
    const QString rate = product.hasGst() ? product.GSTRate : QStringLiteral("0");
    return {
        {.label = QStringLiteral("Item Subtotal"), .value = rupees(figures.itemSubtotal)},
        {.label = QStringLiteral("Tax GST @") + rate + QStringLiteral("%"), .value = rupees(figures.gst)},
        {.label = QStringLiteral("Discount @0%"), .value = QStringLiteral("₹ 0")},
        {.label = QStringLiteral("Item Total"), .value = rupees(figures.itemTotal), .bold = true, .dividerAbove = true},
    };
}

QRect ProductCardPurchase::pictureRect() const
{
    // A third of the card up to 160: 100 wide on a 300 wide card, and 160 from a width of 480 on.
    return QRect(padding, padding, std::min(width() / 3, 160), pictureHeight);
}

QRect ProductCardPurchase::figuresRect() const
{
    const QRect picture = pictureRect();
    // On a 300 wide card the picture ends at x 107, so the figures run from 119 to 288.
    return QRect(QPoint(picture.right() + 12, padding), QPoint(width() - padding - 4, height() - padding));
}

void ProductCardPurchase::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The picture's width follows the card's, so the buttons move with it; their y stays at 127 +
    // 12 = 139 because the picture's height is fixed.
    const QRect picture = pictureRect();
    const int y = picture.bottom() + 12;
    m_plus->move(picture.left(), y);
    m_minus->move(picture.right() - buttonSide, y);
}

void ProductCardPurchase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardFace(painter, rect().adjusted(1, 1, -1, -4), 12, hasFocus());

    const QRect picture = pictureRect();
    QImage image = m_product->image ? locator.get<NetworkImageCache>().image(QUrl(*m_product->image)) : QImage();
    if (image.isNull())
        image = placeholder();
    if (!image.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(picture, 10, 10);
        painter.save();
        painter.setClipPath(clip);
        // Scaled to cover the rectangle, then the middle part is drawn: a 300 by 300 picture for
        // 100 by 120 becomes 120 by 120, and 10 pixels are left out on each side.
        const QImage filled = image.scaled(picture.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(picture.topLeft(), filled,
                          QRect((filled.width() - picture.width()) / 2, (filled.height() - picture.height()) / 2,
                                picture.width(), picture.height()));
        painter.restore();
    }

    QFont bold = font();
    bold.setPixelSize(17);
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    // Taken from the buttons' actual positions, so the number stays centred between them after a
    // resize.
    const QRect counter(m_plus->geometry().right(), m_plus->y(), m_minus->x() - m_plus->geometry().right(), buttonSide);
    painter.drawText(counter, Qt::AlignCenter, QString::number(m_quantity));

    const QRect figures = figuresRect();
    const QRect nameRect(figures.left(), figures.top(), figures.width(), 28);
    painter.drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(m_product->name.value_or(QString()), Qt::ElideRight, nameRect.width()));
    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    painter.drawLine(figures.left(), nameRect.bottom() + 4, figures.right(), nameRect.bottom() + 4);
    // Starts 36 pixels below the top of the figures, past the 28 high name and the line beneath
    // it.
    figure_rows::paint(painter, figures.adjusted(0, 36, 0, 0), m_rows);
}

#include "moc_product_card_purchase.cpp"
