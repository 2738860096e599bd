/*
 * Runs the screen on which a purchase bill is put together. m_entry holds the bill and m_lines
 * draws it: plus and minus change the entry first and then ask the view to redraw, while picks and
 * scans reach the entry through callbacks handed to the shared bill_entry helpers. Continue parks
 * the entry with the billing object and then opens the billing list.
 */
#include "pages/create_purchase.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "controls/bill_lines_view.h"
#include "controls/custom_button.h"
#include "controls/custom_continue_button.h"
#include "pages/bill_entry_frame.h"

// m_lines is built from m_entry's order items, so m_entry has to stay declared before it in the
// class. The billing object is held by reference and must outlive the screen.
CreatePurchase::CreatePurchase(std::optional<BillingPageArgs> args, Billing& billing, QWidget* parent)
    : Screen(parent)
    , m_entry(args)
    , m_billing(billing)
    , m_lines(new BillLinesView(
          OrderType::purchase, m_entry.orderInput().orderItems,
          {.add = [this](std::size_t line) { _onAdd(line); }, .remove = [this](std::size_t line) { _onRemove(line); }}))
{
    const QMargins padding(16, 8, 16, 8);
    bill_entry::layOut(
        this, QStringLiteral("Purchase"), m_lines,
        {new CustomButton(
             {.title = QStringLiteral("Add Product"), .padding = padding, .onPressed = [this] { _onAddProduct(); }}),
         new CustomContinueButton({.onPressed = [this] { _onContinue(); }}),
         new CustomButton({.title = QStringLiteral("Create Product"),
                           .padding = padding,
                           .type = ButtonType::outlined,
                           .onPressed = [this] { tasks::runFor(this, _onCreateProduct()); }}),
         bill_entry::scanning(this, m_lines, padding,
                              [this](const ProductRef& product) { return m_entry.addScanned(product); })});
}

void CreatePurchase::_onAddProduct()
{
    tasks::runFor(this, bill_entry::addPicks(this, OrderType::purchase, m_lines, [this](const ProductList& picked) {
                      m_entry.addPicked(picked);
                  }));
}

QCoro::Task<> CreatePurchase::_onCreateProduct()
{
    // Nothing is read back from the pushed screen, so a product created there does not join the
    // bill by itself.
    if (Navigator* stack = navigator())
        co_await tasks::whileAlive(this, stack->push(QStringLiteral("/create-product")));
}

void CreatePurchase::_onAdd(std::size_t line)
{
    // The index comes from the view, so it is checked against the entry's present lines: with two
    // lines, index 2 is ignored.
    if (line >= m_entry.lines().size())
        return;
    m_entry.onAdd(line);
    m_lines->redrawLine(line);
}

void CreatePurchase::_onRemove(std::size_t line)
{
    if (line >= m_entry.lines().size())
        return;
    m_entry.onRemove(line);
    // A full redraw stays right even if the entry drops the line and later ones move up.
    m_lines->redraw();
}

void CreatePurchase::_onContinue()
{
    // Parking comes before the push, so the bill is already handed over when the list opens.
    m_entry.park(m_billing, Clock::now());
    if (Navigator* stack = navigator())
        tasks::runFor(this, stack->push(QStringLiteral("/billing-list"), std::any(OrderType::purchase)));
}
void CreatePurchase::goBack()
{
    tasks::runFor(this, bill_entry::leave(this, m_entry.hasUnparkedLines()));
}

#include "moc_create_purchase.cpp"
