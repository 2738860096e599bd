/*
 * Measures, draws and reads out a list of label/value rows for a widget that paints itself.
 * height() and paint() step through the rows with the same two constants and must stay in step, or
 * rows fall outside the space reserved.
 */
#include "controls/figure_rows.h"

#include <QPainter>
#include <QStringList>

namespace figure_rows {

int height(const QList<FigureRow>& rows)
{
    int total = 0;
    // Three rows, one of them with a divider, take 3 * 24 + 9 = 81 pixels.
    for (const FigureRow& row : rows)
        total += rowHeight + (row.dividerAbove ? dividerHeight : 0);
    return total;
}

void paint(QPainter& painter, const QRect& area, const QList<FigureRow>& rows)
{
    QFont plain = painter.font();
    plain.setPixelSize(14);
    plain.setBold(false);
    QFont bold = plain;
    bold.setBold(true);
    int y = area.top();
    for (const FigureRow& row : rows) {
        if (row.dividerAbove) {
            painter.setPen(QColor(0xDD, 0xDD, 0xDD));
            // The line runs through the middle of the divider's strip: 9 / 2 puts it 4 pixels
            // below the strip's top.
            painter.drawLine(area.left(), y + dividerHeight / 2, area.right(), y + dividerHeight / 2);
            y += dividerHeight;
        }
        const QRect line(area.left(), y, area.width(), rowHeight);
        painter.setFont(row.bold ? bold : plain);
        painter.setPen(Qt::black);
        const QFontMetrics metrics(painter.font());
        // A value gets at most half the width and is cut on the left, which keeps its last digits.
        const QString value = metrics.elidedText(row.value, Qt::ElideLeft, area.width() / 2);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, value);
        // The label gets what the value leaves, less a gap of 8: with a width of 200 and a value
        // 60 wide, 132 pixels.
        const int labelWidth = area.width() - metrics.horizontalAdvance(value) - 8;
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(row.label, Qt::ElideRight, std::max(0, labelWidth)));
        y += rowHeight;
    }
}

QString spoken(const QList<FigureRow>& rows)
{
    QStringList parts;
    for (const FigureRow& row : rows)
        parts << row.label + QLatin1Char(' ') + row.value;
    return parts.join(QStringLiteral(", "));
}

} // namespace figure_rows
