/*
 * Paints a fixed-size round button by hand: the constructor sets the square and the accessible
 * name, and paintEvent draws the ring and strokes from the glyph, tinting the inside while the
 * button is down or focused.
 */
#include "controls/outlined_glyph_button.h"

#include "app/theme.h"

#include <QPainter>

OutlinedGlyphButton::OutlinedGlyphButton(Glyph glyph, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setFixedSize(side, side);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void OutlinedGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 2.5 px pen lies outside the ellipse, so the inset keeps the stroke within the
    // widget: 34 - 2 * 3 gives a ring 28 across.
    const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (isDown() || hasFocus())
        painter.setBrush(QColor(theme::accent.red(), theme::accent.green(), theme::accent.blue(), 40));
    painter.setPen(QPen(theme::accent, 2.5));
    painter.drawEllipse(ring);
    const QPointF centre = ring.center();
    painter.drawLine(centre + QPointF(-7, 0), centre + QPointF(7, 0));
    if (m_glyph == Glyph::plus)
        painter.drawLine(centre + QPointF(0, -7), centre + QPointF(0, 7));
}

#include "moc_outlined_glyph_button.cpp"
