#pragma once
#include <QPushButton>

// An entry of the share menus: a flat full-width row of text, accessible by its text.
QPushButton* shareEntryButton(const QString& text, QWidget* parent);
