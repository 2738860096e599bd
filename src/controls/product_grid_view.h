#pragma once
#include "controls/two_column_grid_view.h"

// The product grid: cards (a ProductCardHorizontal delegate over a ProductGridModel) two to a row.
// Screen readers find each card with its figures, its picked state and the actions of its parts.
class ProductGridView : public TwoColumnGridView {
    Q_OBJECT
public:
    explicit ProductGridView(QWidget* parent = nullptr);
};
