/*
 * Builds the frame of a bill entry screen and runs the ways a product gets onto its bill. Picked
 * products come back from the product list in one batch, while a typed or pictured barcode goes
 * through lookUpScanned, which settles on one product or none. The bill itself is changed only by
 * the caller's `add` function; this code then shows notices and redraws the lines. The waits are
 * tied to the screen through tasks::whileAlive, as the steps after them use the screen and its
 * lines.
 */
#include "pages/bill_entry_frame.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/scan_watcher.h"
#include "app/screen.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/bill_lines_view.h"
#include "controls/button_row_layout.h"
#include "controls/choice_dialog.h"
#include "controls/custom_button.h"
#include "controls/top_bar.h"
#include "conventions/number_text.h"
#include "models/route_arguments.h"
#include "platform/barcode_scanner.h"
#include "services/search_product_services.h"

#include <QVBoxLayout>

namespace {

const QString createProductChoice = QStringLiteral("Create product");

// What a user reads to tell apart products that share a barcode.
QString choiceLabel(const Product& product, int number)
{
    // The leading number keeps labels distinct even when two products share name and price, which
    // chooseOne needs to find its way back from the chosen text to the product.
    return QStringLiteral("%1. %2, \u20B9 %3")
        .arg(number)
        .arg(product.name.value_or(QString()), conventions::twoDecimals(product.sellingPrice));
}

// The one of `found` the user chooses; null when none is chosen.
QCoro::Task<ProductRef> chooseOne(Screen* screen, QString code, ProductList found)
{
    QStringList labels;
    for (const ProductRef& product : found)
        labels.append(choiceLabel(*product, int(labels.size()) + 1));
    // Options and task named first: GCC 12 destroys a braced argument of an awaited call twice.
    ChoiceDialogOptions question{.objectName = QStringLiteral("barcodeChoiceDialog"),
                                 .title = QStringLiteral("Products with barcode %1").arg(code),
                                 .choices = labels,
                                 .choicesFlow = Qt::Vertical};
    QCoro::Task<QString> asking = choose(screen, std::move(question));
    const QString chosen = co_await tasks::whileAlive(screen, std::move(asking));
    // The labels were added in the order of `found`, so the position of the text is the position
    // of the product. A text that is no label gives -1, and with it a null product.
    const qsizetype index = labels.indexOf(chosen);
    co_return index < 0 ? nullptr : found[std::size_t(index)];
}

// The notice of an unknown code, then the product editor with it should the user want it.
QCoro::Task<> offerNewProduct(Screen* screen, QString code)
{
    locator.get<GlobalServices>().infoSnackBar(QStringLiteral("No product with barcode %1").arg(code));
    ChoiceDialogOptions offer{.objectName = QStringLiteral("unknownBarcodeDialog"),
                              .text = QStringLiteral("Create a product with barcode %1?").arg(code),
                              .choices = {QStringLiteral("Not now"), createProductChoice}};
    QCoro::Task<QString> asking = choose(screen, std::move(offer));
    const QString answer = co_await tasks::whileAlive(screen, std::move(asking));
    // Asked for after the dialog has closed, not before: by then the screen may have no navigator,
    // and there is nowhere to open the editor.
    Navigator* stack = screen->navigator();
    if (answer != createProductChoice || !stack)
        co_return;
    const QString route = QStringLiteral("/create-product");
    std::any fresh(NewProductArgs{code});
    co_await tasks::whileAlive(screen, stack->push(route, std::move(fresh)));
}

// The picture scanner's code, then as a scan.
QCoro::Task<> scanPicture(Screen* screen, BillLinesView* lines, bill_entry::AddScanned add)
{
    const QString code = co_await tasks::whileAlive(screen, locator.get<BarcodeScanner>().scanBarcode());
    // An empty code ends the attempt quietly, with no lookup and no notice.
    if (!code.isEmpty())
        co_await tasks::whileAlive(screen, bill_entry::lookUpScanned(screen, lines, code, std::move(add)));
}

} // namespace

namespace bill_entry {

void layOut(Screen* screen, const QString& title, BillLinesView* lines, std::vector<QWidget*> buttons)
{
    auto* row = new ButtonRowLayout;
    for (QWidget* button : buttons)
        row->addButton(button);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(new TopBar(title));
    layout->addWidget(lines, 1);
    layout->addLayout(row);
    // Tab goes down the screen: the line cards, then the buttons under them.
    const auto buttonsAfterLines = [lines, buttons] {
        // The last stop can be null; the first button then has no predecessor to be chained to and
        // simply starts the chain for the buttons after it.
        QWidget* previous = lines->lastStop();
        for (QWidget* button : buttons) {
            if (previous)
                QWidget::setTabOrder(previous, button);
            previous = button;
        }
    };
    // Newly made cards join the end of the focus order, behind the buttons, so the chain is set
    // again each time cards are made. The direct call below covers the cards that exist already.
    QObject::connect(lines, &BillLinesView::cardsMade, screen, buttonsAfterLines);
    buttonsAfterLines();
}

QCoro::Task<> addPicks(Screen* screen, OrderType kind, BillLinesView* lines,
                       std::function<void(const ProductList&)> add)
{
    Navigator* stack = screen->navigator();
    if (!stack)
        co_return;
    ProductListPageArgs args{.selectionMode = true, .orderType = kind, .orderItems = lines->lines()};
    const std::any result = co_await tasks::whileAlive(
        screen, stack->push(QStringLiteral("/search-product-list-screen"), std::any(std::move(args))));
    // The pointer form of any_cast gives null instead of throwing, so a list closed without a
    // result, or with one of another type, leaves the bill as it was.
    const auto* picked = std::any_cast<ProductList>(&result);
    if (!picked || picked->empty())
        co_return;
    add(*picked);
    lines->redraw();
}

QWidget* scanning(Screen* screen, BillLinesView* lines, const QMargins& padding, AddScanned add)
{
    // Besides making the button, this call registers the screen for typed scans. Both ways end in
    // lookUpScanned; the button's way first waits in scanPicture for the code.
    ScanWatcher::of().takeScansOn(screen, [screen, lines, add](const QString& code) {
        tasks::runFor(screen, lookUpScanned(screen, lines, code, add));
    });
    return new CustomButton(
        {.title = QStringLiteral("Scan barcode"),
         .padding = padding,
         .type = ButtonType::outlined,
         .onPressed = [screen, lines, add] { tasks::runFor(screen, scanPicture(screen, lines, add)); }});
}

QCoro::Task<> lookUpScanned(Screen* screen, BillLinesView* lines, QString code, AddScanned add)
{
    ProductList found = co_await tasks::whileAlive(screen, SearchProductServices().withBarcode(code));
    if (found.empty()) {
        co_await offerNewProduct(screen, code);
        co_return;
    }
    // The first product is taken before the list is moved into chooseOne. With one match it
    // stands; with several, the user's choice replaces it, and null means nothing is added.
    ProductRef product = found.front();
    if (found.size() > 1)
        product = co_await chooseOne(screen, code, std::move(found));
    if (!product)
        co_return;
    // `add` has already done its work on the bill when the notices appear. They are shown even
    // when nothing changed, so a refused product is still explained, while the redraw is kept for
    // real changes.
    const PickOutcome outcome = add(product);
    for (const auto& [kind, text] : outcome.notices)
        kind == NoticeKind::info ? locator.get<GlobalServices>().infoSnackBar(text)
                                 : locator.get<GlobalServices>().errorSnackBar(text);
    if (outcome.changed)
        lines->redraw();
}

QCoro::Task<> leave(Screen* screen, bool unparkedLines)
{
    if (unparkedLines) {
        const bool discard = co_await askNoOrYes(
            screen, {.objectName = QStringLiteral("discardBillDialog"), .text = QStringLiteral("Discard this bill?")});
        if (!discard)
            co_return;
    }
    screen->closeScreen();
}

} // namespace bill_entry
