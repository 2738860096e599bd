#pragma once
#include <QScrollArea>

// A page's scrolling body around `content`: as wide as the page, no frame, and no Tab stop of its own
// (the controls inside take the keyboard, and Tab to one of them scrolls it into view).
QScrollArea* pageScrollArea(QWidget* content, QWidget* parent = nullptr);
