/*
 * Draws a tappable card as a button that paints its own background, with an icon and a caption
 * laid out on top. The two children handle no mouse events, so a press on them reaches the button
 * underneath, and its clicked signal runs the callback given at construction.
 */
#include "controls/home_card.h"

#include "app/text_style.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The card's icon, scaled down to fit the space it gets (never up), centred.
class FittedIcon : public QWidget {
public:
    FittedIcon(const QPixmap& icon, QWidget* parent) : QWidget(parent), m_icon(icon) {}
    // Measured in device-independent pixels: a 128-pixel pixmap with a ratio of 2 asks for 64.
    QSize sizeHint() const override { return m_icon.deviceIndependentSize().toSize(); }
    // Capped on each side separately, so a 20 by 48 icon has a minimum of 20 by 32.
    QSize minimumSizeHint() const override { return sizeHint().boundedTo(QSize(minimumSide, minimumSide)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_icon.isNull())
            return;
        QSizeF fitted = m_icon.deviceIndependentSize();
        // Scaling happens only when a side is too long: a 100 by 50 icon in a 60 by 60 space
        // becomes 60 by 30, while a 40 by 20 one stays as it is.
        if (fitted.width() > width() || fitted.height() > height())
            fitted.scale(size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(QRectF(rect()).center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, m_icon, QRectF(m_icon.rect()));
    }

private:
    static constexpr int minimumSide = 32;
    QPixmap m_icon;
};

} // namespace

HomeCard::HomeCard(const QPixmap& icon, const QString& title, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);

    auto* picture = new FittedIcon(icon, this);
    auto* caption = new QLabel(title, this);
    caption->setFont(largeTitleStyle().font());
    caption->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    // The stretch of 1 gives spare height to the icon and leaves the caption at the height it asks
    // for.
    layout->addWidget(picture, 1);
    layout->addWidget(caption);
    // onTap must hold a callable, since it is called without a test.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void HomeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset leaves room at the widget's edge for part of the focus outline, which
    // straddles this path.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(card, isDown() ? QColor(0xEE, 0xF2, 0xFF) : QColor(Qt::white));
    if (hasFocus())
        painter.strokePath(card, QPen(theme::accent, 1.5));
}

#include "moc_home_card.cpp"
