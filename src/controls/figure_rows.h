#pragma once
#include <QList>
#include <QString>

class QPainter;
class QRect;

// One label/value row of a card, the value at the far end; a divider may stand above it.
struct FigureRow {
    QString label;
    QString value;
    bool bold = false;
    bool dividerAbove = false;
};

namespace figure_rows {

inline constexpr int rowHeight = 24;
inline constexpr int dividerHeight = 9;

int height(const QList<FigureRow>& rows);
// Draws the rows from the top of `area` in black on the painter's font (size 14).
void paint(QPainter& painter, const QRect& area, const QList<FigureRow>& rows);
// The rows as one line for screen readers: "Sub Total ₹ 200.00, Tax GST ₹ 36.00".
QString spoken(const QList<FigureRow>& rows);

} // namespace figure_rows
