/*
 * Wraps page content in a frameless scroll area, which takes ownership of it and resizes it with
 * the viewport.
 */
#include "controls/page_scroll_area.h"

#include <QScrollArea>

QScrollArea* pageScrollArea(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    return scroll;
}
