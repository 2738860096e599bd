/*
 * Paints a three-quarter ring whose start angle moves on with each timer tick. The tick changes
 * m_angle and asks for a repaint, and the show and hide events start and stop the timer.
 */
#include "controls/progress_indicator.h"
#include <QPainter>

namespace {
constexpr int stroke = 4;
constexpr int stepDegrees = 8;
constexpr int frameMs = 16;
} // namespace

ProgressIndicator::ProgressIndicator(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A full turn takes 360 / 8 = 45 ticks, about 720 ms.
        m_angle = (m_angle + stepDegrees) % 360;
        update();
    });
}

void ProgressIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on the outline, so half the stroke falls outside it: a 36 px widget gets
    // a ring of 32, starting at 2.
    const int side = qMin(width(), height()) - stroke;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes the
    // ring turn clockwise.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void ProgressIndicator::showEvent(QShowEvent*)
{
    m_timer.start();
}

void ProgressIndicator::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

#include "moc_progress_indicator.cpp"
