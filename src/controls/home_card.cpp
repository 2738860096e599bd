#include "controls/home_card.h"

#include "app/text_style.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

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

    auto* picture = new QLabel(this);
    picture->setPixmap(icon);
    picture->setAlignment(Qt::AlignCenter);
    auto* caption = new QLabel(title, this);
    caption->setFont(largeTitleStyle().font());
    caption->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    layout->addWidget(picture, 1);
    layout->addWidget(caption);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void HomeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(card, isDown() ? QColor(0xEE, 0xF2, 0xFF) : QColor(Qt::white));
    if (hasFocus())
        painter.strokePath(card, QPen(theme::accent, 1.5));
}
