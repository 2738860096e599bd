#pragma once
#include "app/screen.h"
#include "models/product_picks.h"
#include "models/route_arguments.h"

#include <memory>
#include <qcoro/qcorotask.h>

class ProductCubit;
class ProductGridModel;
class ProductCardHorizontal;
class ProductGridView;
class QStackedLayout;
class TextController;

// The shop's products as a grid of cards: pages read on scrolling to the end, keyword search, the
// editor for new and existing products, deletion, and in selection mode picking units for a bill.
// In selection mode "Continue" closes the screen with the picked units (ProductList, one entry per unit).
class SearchProductListScreen : public Screen {
    Q_OBJECT
public:
    // `waiting`: the units of sales kept on this till, left out of a sale's stock figures.
    explicit SearchProductListScreen(ProductListPageArgs args, WaitingUnits waiting = {}, QWidget* parent = nullptr);
    ~SearchProductListScreen() override;

    const ProductList& shownProducts() const;
    const ProductList& pickedProducts() const { return m_picks.units(); }
    int page() const { return m_page; }
    ProductGridView* grid() const { return m_grid; }

    // Entries of the picked units with this product's id.
    int countNoOfQuatityInArray(const Product& product) const;

private:
    // Shows the outcome's notices and redraws when it changed something.
    void _show(const PickOutcome& outcome);
    QCoro::Task<bool> fetchSearchedProducts();
    QCoro::Task<> _scrollListener(int position);
    QCoro::Task<> _onSearchChanged(QString text);

    void _onTapCard(const ProductRef& product, int count);
    void _onPlus(const ProductRef& product);
    void _onMinus(const ProductRef& product);
    void _onContinue();
    void _showCardMenu(const ProductRef& product, const QPoint& at);
    // "More actions": "Import products", "Export products".
    QWidget* _buildListMenu();
    QCoro::Task<> _onImport();
    QCoro::Task<> _onNewProduct();
    QCoro::Task<> _onEdit(ProductRef product);
    QCoro::Task<> _onDelete(ProductRef product);

    void redraw();

    ProductListPageArgs m_args;
    ProductPicks m_picks;
    int m_page = 1;
    QString m_lastPagedId; // the last product of the pages read, where the next page starts
    int m_searchesSent = 0;
    int m_searchShown = 0;
    std::unique_ptr<ProductCubit> m_cubit;
    TextController* m_searchText;
    TextController* m_pinText;
    ProductGridModel* m_model;
    ProductCardHorizontal* m_cards;
    ProductGridView* m_grid;
    QStackedLayout* m_body;
};
