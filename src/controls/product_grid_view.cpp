/*
 * Gives the two-column grid the cell height of a horizontal product card.
 */
#include "controls/product_grid_view.h"

#include "controls/product_card_horizontal.h"

ProductGridView::ProductGridView(QWidget* parent) : TwoColumnGridView(ProductCardHorizontal::cellHeight, parent)
{}

#include "moc_product_grid_view.cpp"
