#pragma once
class QPainter;
class QRect;

// A card's white face with a slight shadow under it, and the accent outline while it has the focus.
void paintCardFace(QPainter& painter, const QRect& face, int radius, bool focused);
