/*
 * Builds a QFont from a style and derives altered copies; the with methods leave the original
 * untouched, so they can be chained.
 */
#include "app/text_style.h"

QFont TextStyle::font() const
{
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(size);
    // The cast passes the number through unchanged, so 400 is QFont::Normal.
    f.setWeight(QFont::Weight(weight));
    return f;
}

TextStyle TextStyle::withSize(int pixels) const
{
    TextStyle copy = *this;
    copy.size = pixels;
    return copy;
}

TextStyle TextStyle::withWeight(int value) const
{
    TextStyle copy = *this;
    copy.weight = value;
    return copy;
}

TextStyle TextStyle::withColor(const QColor& value) const
{
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}
