/*
 * Feeds a grid of product cards from two sources: numbered pages, read when the scroll bar reaches
 * its end, and keyword searches, which replace what is shown. Both pass their products through
 * m_picks before the model gets them. Card and keyboard signals go to m_picks as well, and _show
 * turns each outcome into notices and a redraw, so the model holds the products while m_picks
 * holds the counts. The cubit is a separate holder that is told to reload or delete; the grid does
 * not follow it. Slow work runs as coroutines started with tasks::runFor and tied to the screen
 * through tasks::whileAlive.
 */
#include "pages/search_product_list_screen.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/coloured_menu_entry.h"
#include "controls/custom_button.h"
#include "controls/custom_icons.h"
#include "controls/custom_text_field2.h"
#include "controls/pin_guard.h"
#include "controls/product_card_horizontal.h"
#include "controls/product_export_flow.h"
#include "controls/product_grid_keys.h"
#include "controls/product_grid_model.h"
#include "controls/product_grid_view.h"
#include "controls/product_import_flow.h"
#include "controls/round_plus_button.h"
#include "controls/text_controller.h"
#include "controls/top_bar.h"
#include "platform/network_image_cache.h"
#include "services/api_v1/reply.h"
#include "services/search_product_services.h"
#include "state/product_cubit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

GlobalServices& notices()
{
    return locator.get<GlobalServices>();
}

} // namespace

// m_args is declared before m_picks in the class, so it has already taken over args when m_picks
// reads the order type and items from it. Swapping the two members would hand m_picks an unset
// m_args.
SearchProductListScreen::SearchProductListScreen(ProductListPageArgs args, WaitingUnits waiting, QWidget* parent)
    : Screen(parent)
    , m_args(std::move(args))
    , m_picks(m_args.orderType, m_args.orderItems, std::move(waiting))
    , m_cubit(std::make_unique<ProductCubit>())
    , m_searchText(new TextController({}, this))
    , m_pinText(new TextController({}, this))
{
    auto* bar = new TopBar(QStringLiteral("Product List"));
    bar->setTitleSizeFromWindowHeight(45);
    if (!m_args.selectionMode)
        bar->addAction(_buildListMenu());
    // Every change of the text starts its own request. Several can be under way together, and
    // _onSearchChanged sorts out their replies.
    auto* search = new CustomTextField2(
        m_searchText,
        {.hintText = QStringLiteral("Search"),
         .prefixIcon = CustomIcons::icon(CustomIcons::search, QColor(0x75, 0x75, 0x75), 20),
         .onChanged = [this](const QString& text) { tasks::runFor(this, _onSearchChanged(text)); }});

    // The model asks for a product's count through this callback instead of storing it, so a
    // changed pick needs only a refresh of the model.
    m_model = new ProductGridModel([this](const Product& product) { return countNoOfQuatityInArray(product); }, this);
    m_cards = new ProductCardHorizontal(m_args.selectionMode, m_args.orderType, this);
    m_grid = new ProductGridView;
    m_grid->setAccessibleName(QStringLiteral("Products"));
    // A Qt view owns neither its model nor its delegate, which is why both were given this screen
    // as parent.
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(m_cards);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Picked units live in m_picks, so Qt's own item selection is switched off.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setContentsMargins(8, 8, 8, 8);

    auto* empty = new QLabel(QStringLiteral("No products found!"));
    empty->setAlignment(Qt::AlignCenter);
    auto* bodyHolder = new QWidget;
    m_body = new QStackedLayout(bodyHolder);
    // The order of these two calls fixes the indexes used below: 0 is the label, 1 the grid.
    m_body->addWidget(empty);
    m_body->addWidget(m_grid);
    const auto showGridOrEmpty = [this] { m_body->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1); };
    // Inserts, removals and resets can all change whether the model is empty, so each of them
    // chooses the page again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, showGridOrEmpty);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, showGridOrEmpty);
    connect(m_model, &QAbstractItemModel::modelReset, this, showGridOrEmpty);

    auto* add = new RoundPlusButton(QStringLiteral("Add product"));
    connect(add, &QPushButton::clicked, this, [this] { tasks::runFor(this, _onNewProduct()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (m_args.selectionMode) {
        buttons->addWidget(new CustomButton({.title = QStringLiteral("Continue"),
                                             .padding = QMargins(16, 8, 16, 8),
                                             .onPressed = [this] { _onContinue(); }}));
        // Return and the keypad's Enter are different keys in Qt, so each gets a shortcut. The
        // context limits them to times when the focus is inside this screen.
        for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
            connect(new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut), &QShortcut::activated,
                    this, [this] { _onContinue(); });
    }
    buttons->addWidget(add);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(search);
    layout->addWidget(bodyHolder, 1);
    layout->addLayout(buttons);

    connect(m_cards, &ProductCardHorizontal::tapped, this,
            [this](const QModelIndex& index, int count) { _onTapCard(m_model->productAt(index), count); });
    connect(m_cards, &ProductCardHorizontal::plusPressed, this,
            [this](const QModelIndex& index) { _onPlus(m_model->productAt(index)); });
    connect(m_cards, &ProductCardHorizontal::minusPressed, this,
            [this](const QModelIndex& index) { _onMinus(m_model->productAt(index)); });
    connect(m_cards, &ProductCardHorizontal::menuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) { _showCardMenu(m_model->productAt(index), at); });
    auto* keys = new ProductGridKeys(m_grid, search);
    if (m_args.selectionMode) {
        // Keys use oneMore and oneFewer, while the card's own buttons use plus and minus. An index
        // with no product behind it is ignored.
        connect(keys, &ProductGridKeys::oneMore, this, [this](const QModelIndex& index) {
            if (const ProductRef product = m_model->productAt(index))
                _show(m_picks.oneMore(product));
        });
        connect(keys, &ProductGridKeys::oneFewer, this, [this](const QModelIndex& index) {
            if (const ProductRef product = m_model->productAt(index))
                _show(m_picks.oneFewer(product));
        });
    }
    connect(keys, &ProductGridKeys::menuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) { _showCardMenu(m_model->productAt(index), at); });
    // A picture may arrive after its card was painted, so each arrival repaints the viewport. With
    // the viewport as context, the connection ends when the viewport goes.
    connect(&locator.get<NetworkImageCache>(), &NetworkImageCache::loaded, m_grid->viewport(),
            qOverload<>(&QWidget::update));

    // The holder reads page 1 for its own state (the grid ignores it); the grid is fed by the
    // search service's pages, page 1 included, so the page is asked for twice on purpose.
    m_cubit->getProducts(1);
    // Connected before the first read, which starts below with m_page at 1.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { tasks::runFor(this, _scrollListener(position)); });
    tasks::runFor(this, fetchSearchedProducts());
}

// Defined here and not in the header because the unique_ptr needs the complete ProductCubit, which
// the header only declares forward.
SearchProductListScreen::~SearchProductListScreen()
{
    m_cubit->close();
}

const ProductList& SearchProductListScreen::shownProducts() const
{
    return m_model->products();
}

int SearchProductListScreen::countNoOfQuatityInArray(const Product& product) const
{
    return m_picks.countOf(product);
}

void SearchProductListScreen::_show(const PickOutcome& outcome)
{
    // Kinds other than info are shown as errors.
    for (const auto& [kind, text] : outcome.notices)
        kind == NoticeKind::info ? notices().infoSnackBar(text) : notices().errorSnackBar(text);
    if (outcome.changed)
        redraw();
}

void SearchProductListScreen::redraw()
{
    m_model->refresh();
}

// Reads page m_page and appends it, returning false after showing the failure. A failed read
// leaves the model and m_lastPagedId as they were, so the caller can repeat the same request.
QCoro::Task<bool> SearchProductListScreen::fetchSearchedProducts()
{
    const int page = m_page;
    // Page 1 starts from an empty id, later pages from the last product read. If page 1 ends with
    // id "p20", page 2 is asked for with "p20".
    QString after = page > 1 ? m_lastPagedId : QString();
    ProductList products;
    try {
        products = co_await tasks::whileAlive(this, SearchProductServices().allproduct(page, std::move(after)));
    } catch (const std::exception& failure) {
        api::showFailure(failure);
        co_return false;
    }
    // An empty page has no last product, so the former id stays.
    if (!products.empty())
        m_lastPagedId = products.back()->id.value_or(QString());
    m_picks.takeIn(products); // the new page only: cards already shown may carry this visit's picks
    m_model->append(products);
    redraw();
    co_return true;
}

// Runs on every scroll movement but reads only at the exact end, and only one page at a time: the
// loading flag turns away movements that come while a read is waiting.
QCoro::Task<> SearchProductListScreen::_scrollListener(int position)
{
    if (m_model->isLoading() || position != m_grid->verticalScrollBar()->maximum())
        co_return;
    // Raised before the read because fetchSearchedProducts takes its page from m_page. From page 2
    // it asks for 3; if that fails, m_page returns to 2 and the next try asks for 3 again.
    ++m_page;
    m_model->setLoading(true);
    const bool read = co_await fetchSearchedProducts();
    if (!read)
        --m_page; // the next scroll to the end asks for the same page again
    m_model->setLoading(false);
}

// The text is taken by value so that the coroutine keeps its own copy while it waits. Paging
// state, m_page and m_lastPagedId, is not touched by a search.
QCoro::Task<> SearchProductListScreen::_onSearchChanged(QString text)
{
    if (text.isEmpty())
        co_return;
    // Replies may arrive out of order. If search 2 is answered first, m_searchShown becomes 2, and
    // the late reply to search 1 is dropped because 1 < 2. If 1 comes first it is shown until 2
    // replaces it.
    const int sequence = ++m_searchesSent;
    ProductList found = co_await tasks::whileAlive(this, SearchProductServices().searchproduct(text));
    if (sequence < m_searchShown)
        co_return; // a newer search has been shown
    m_searchShown = sequence;
    m_picks.takeIn(found);
    // A page read may still be waiting here. Its loading flag is lowered for the replacement and
    // then put back, so that _scrollListener keeps refusing a second read.
    const bool loading = m_model->isLoading();
    m_model->setLoading(false);
    m_model->replace(std::move(found));
    m_model->setLoading(loading);
}

// The count comes with the card's signal and is passed on to m_picks, unlike plus and minus, which
// need only the product.
void SearchProductListScreen::_onTapCard(const ProductRef& product, int count)
{
    if (product)
        _show(m_picks.tap(product, count));
}

void SearchProductListScreen::_onPlus(const ProductRef& product)
{
    if (product)
        _show(m_picks.plus(product));
}

void SearchProductListScreen::_onMinus(const ProductRef& product)
{
    if (product)
        _show(m_picks.minus(product));
}

void SearchProductListScreen::_onContinue()
{
    if (m_picks.units().empty()) {
        notices().errorSnackBar(QStringLiteral("Please select products before continuing"));
        return;
    }
    // std::any holds a copy of the list, so the result outlives this screen. The receiver must
    // cast it to exactly ProductList.
    closeScreen(std::any(m_picks.units()));
}

QWidget* SearchProductListScreen::_buildListMenu()
{
    auto* more = new QToolButton;
    more->setText(QStringLiteral("\u22EE"));
    more->setAccessibleName(QStringLiteral("More actions"));
    more->setToolTip(QStringLiteral("More actions"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the menu's parent and both go
    // together.
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("productListMenu"));
    menu->addAction(QStringLiteral("Import products"), this, [this] { tasks::runFor(this, _onImport()); });
    menu->addAction(QStringLiteral("Export products"), this, [this] { tasks::runFor(this, runProductExport(this)); });
    more->setMenu(menu);
    return more;
}

QCoro::Task<> SearchProductListScreen::_onImport()
{
    const bool sent = co_await tasks::whileAlive(this, runProductImport(this));
    if (sent)
        m_cubit->getProducts(1);
}

void SearchProductListScreen::_showCardMenu(const ProductRef& product, const QPoint& at)
{
    if (!product)
        return;
    // popup returns at once, before an entry is chosen. The entries therefore capture the product
    // by value, and the menu deletes itself on closing, as each request builds a new one.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("productCardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addColouredMenuEntry(menu, QStringLiteral("Edit"), Qt::black,
                         [this, product] { tasks::runFor(this, _onEdit(product)); });
    addColouredMenuEntry(menu, QStringLiteral("Delete"), theme::errorRed,
                         [this, product] { tasks::runFor(this, _onDelete(product)); });
    menu->popup(at);
}

QCoro::Task<> SearchProductListScreen::_onNewProduct()
{
    m_cubit->getProducts(m_page);
    Navigator* stack = navigator();
    if (!stack)
        co_return;
    co_await tasks::whileAlive(this, stack->push(QStringLiteral("/create-product")));
    m_cubit->getProducts(m_page);
}

// The product is a by-value parameter, so it stays valid through the PIN prompt and the editor.
// Any guard result but proceed ends the edit before the editor opens.
QCoro::Task<> SearchProductListScreen::_onEdit(ProductRef product)
{
    m_pinText->setText({}); // a refused PIN is not typed again
    const PinGuardResult guard = co_await tasks::whileAlive(this, runPinGuard(this, *m_pinText));
    if (guard != PinGuardResult::proceed)
        co_return;
    Navigator* stack = navigator();
    if (!stack)
        co_return;
    // The product's id travels as a QString inside std::any, and is an empty string for a product
    // without one.
    co_await tasks::whileAlive(
        this, stack->push(QStringLiteral("/create-product"), std::any(product->id.value_or(QString()))));
    m_cubit->getProducts(m_page);
    m_pinText->setText({});
}

QCoro::Task<> SearchProductListScreen::_onDelete(ProductRef product)
{
    m_pinText->setText({}); // a refused PIN is not typed again
    const PinGuardResult guard = co_await tasks::whileAlive(this, runPinGuard(this, *m_pinText));
    if (guard != PinGuardResult::proceed)
        co_return;
    m_cubit->deleteProduct(product, m_page);
    // The card is taken out here directly, since the grid does not follow the holder's own state.
    m_model->remove(product);
}

#include "moc_search_product_list_screen.cpp"
