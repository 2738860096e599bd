/*
 * Paints a switch from the button's checked and focus state, on which the track's colour and the
 * thumb's place and outline depend. Checking and clicking come from the base class.
 */
#include "controls/toggle_switch.h"

#include "app/theme.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return {52, 32};
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted 52 x 32 the track is 48 x 20, and half its height as radius gives fully round
    // ends.
    const QRectF track = QRectF(rect()).adjusted(2, 6, -2, -6);
    QColor trackColor = isChecked() ? theme::accent : QColor(0xBD, 0xBD, 0xBD);
    trackColor.setAlpha(isChecked() ? 0x80 : 0xFF);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The thumb is 32 - 8 = 24 across; its left edge is at 2 when off and at 52 - 24 - 2 = 26 when
    // on.
    const qreal diameter = height() - 8;
    const qreal x = isChecked() ? width() - diameter - 2 : 2;
    painter.setBrush(isChecked() ? theme::accent : QColor(0xFA, 0xFA, 0xFA));
    painter.setPen(hasFocus() ? QPen(theme::accent, 2) : QPen(QColor(0, 0, 0, 0x30), 1));
    painter.drawEllipse(QRectF(x, 4, diameter, diameter));
}

#include "moc_toggle_switch.cpp"
