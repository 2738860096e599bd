#pragma once
#include "app/theme.h"
#include <QColor>
#include <QFont>
#include <QString>

// Size (pixels), weight and colour of a run of text; an empty family means the application font.
struct TextStyle {
    int size = 14;
    int weight = 400;
    QColor color = Qt::black;
    QString family;

    QFont font() const;
    TextStyle withSize(int pixels) const;
    TextStyle withWeight(int value) const;
    TextStyle withColor(const QColor& value) const;
};

// The theme's large title: black, normal weight.
inline TextStyle largeTitleStyle()
{
    return {.size = theme::largeTitleSize};
}
