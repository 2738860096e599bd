#include "controls/progress_indicator.h"
#include <QPainter>

namespace {
constexpr int stroke = 4;
constexpr int stepDegrees = 8;
constexpr int frameMs = 16;
} // namespace

ProgressIndicator::ProgressIndicator(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , color_(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(frameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + stepDegrees) % 360;
        update();
    });
}

void ProgressIndicator::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, stroke, Qt::SolidLine, Qt::RoundCap));
    const int side = qMin(width(), height()) - stroke;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.drawArc(ring, -angle_ * 16, 270 * 16);
}

void ProgressIndicator::showEvent(QShowEvent*)
{
    timer_.start();
}

void ProgressIndicator::hideEvent(QHideEvent*)
{
    timer_.stop();
}
