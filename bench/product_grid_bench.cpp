// The product grid at scale: the time to append one page of 20 products to a shown grid and paint
// its end, page after page up to 100,000 products, and the memory the process holds then. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build-products/bench/product_grid_bench
#include "controls/product_card_horizontal.h"
#include "controls/product_grid_model.h"
#include "controls/product_grid_view.h"

#include "resident_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

// Ids join the page number and the index, as in 3-0 to 3-19, so they stay unique as long as each
// page number is used once.
ProductList page(int number)
{
    ProductList products;
    for (int i = 0; i < 20; ++i) {
        auto p = std::make_shared<Product>();
        p->id = QStringLiteral("%1-%2").arg(number).arg(i);
        p->name = QStringLiteral("Product %1 of page %2").arg(i).arg(number);
        p->quantity = 40 + i;
        p->sellingPrice = 118.0;
        p->GSTRate = QStringLiteral("18");
        p->baseSellingPrice = QStringLiteral("100.00");
        p->saleIGST = QStringLiteral("18.00");
        p->createdAt = QDateTime::currentDateTimeUtc();
        products.push_back(std::move(p));
    }
    return products;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Read once the application object exists, so the growth printed at the end leaves out Qt's
    // own start-up.
    const long before = residentKilobytes();
    ProductGridModel model([](const Product&) { return 0; });
    ProductCardHorizontal cards(true, OrderType::sale);
    // The view does not own its model or delegate. Declared after both, it is destroyed first and
    // never points at a dead one.
    ProductGridView view;
    view.setModel(&model);
    view.setItemDelegate(&cards);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(1280, 800);
    view.show();
    // Handles the events of the first show now, so they do not fall into the first page's time.
    QCoreApplication::processEvents();

    // The argument counts pages, not products: 50 gives 1,000 products. At least one page is
    // needed, since the figures below index into the times.
    const int pages = argc > 1 ? std::atoi(argv[1]) : 5000; // of 20 products
    std::vector<double> microseconds;
    for (int number = 1; number <= pages; ++number) {
        // Built before the clock starts, so creating the products is not measured.
        const ProductList products = page(number);
        QElapsedTimer clock;
        clock.start();
        model.append(products);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QCoreApplication::processEvents(); // layout and paint of the new end of the grid
        microseconds.push_back(clock.nsecsElapsed() / 1000.0);
    }
    // Sorted so that a position is a percentile: of 5,000 times, index 2500 is the median and 4750
    // the p95.
    std::sort(microseconds.begin(), microseconds.end());
    std::printf("products: %zu\n", model.products().size());
    std::printf("append a page + layout + paint: median %.0f us, p95 %.0f us, max %.0f us\n",
                microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 95 / 100],
                microseconds.back());
    const auto slow = std::count_if(microseconds.begin(), microseconds.end(), [](double us) { return us > 16'000; });
    std::printf("frames over 16 ms: %td of %zu\n", slow, microseconds.size());
    std::printf("load average: %s", loadAverage().c_str());
    std::printf("resident memory: %ld kB at start, %ld kB with %zu products\n", before, residentKilobytes(), model.products().size());
    return 0;
}
