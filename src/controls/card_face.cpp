/*
 * Paints a card in layers: a faint black shape 3 pixels lower, the white face that covers all but
 * its lower edge, then the focus outline. The caller's painter state is restored.
 */
#include "controls/card_face.h"

#include "app/theme.h"

#include <QPainter>

void paintCardFace(QPainter& painter, const QRect& face, int radius, bool focused)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawRoundedRect(face.translated(0, 3), radius, radius);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(face, radius, radius);
    if (focused) {
        painter.setPen(QPen(theme::accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face, radius, radius);
    }
    painter.restore();
}
