/*
 * Runs the screen on which a sale bill is put together. Buttons, line taps and scans all go to
 * m_entry, which can turn a plus down; the view is redrawn after a change. The kitchen cubit goes
 * along whenever units are removed or the bill is stored, and a long press opens a dialog that
 * rewrites the price of the line's product.
 */
#include "pages/create_sale.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/bill_lines_view.h"
#include "controls/custom_button.h"
#include "controls/custom_continue_button.h"
#include "controls/price_override_dialog.h"
#include "controls/run_dialog.h"
#include "models/price_override.h"
#include "pages/bill_entry_frame.h"

#include <QPointer>

// The scan callback reads the member m_waiting at each scan; the parameter has been moved from by
// then. Billing and kitchen are references and must outlive the screen.
CreateSale::CreateSale(std::optional<BillingPageArgs> args, Billing& billing, KotCubit& kitchen, WaitingUnits waiting,
                       QWidget* parent)
    : Screen(parent)
    , m_entry(args)
    , m_billing(billing)
    , m_kitchen(kitchen)
    , m_waiting(std::move(waiting))
    , m_lines(
          new BillLinesView(OrderType::sale, m_entry.orderInput().orderItems,
                            {.add = [this](std::size_t line) { _onAdd(line); },
                             .remove = [this](std::size_t line) { _onRemove(line); },
                             .longPress = [this](std::size_t line) { tasks::runFor(this, _showPriceDialog(line)); }}))
{
    const QMargins padding(16, 8, 16, 8);
    bill_entry::layOut(
        this, QStringLiteral("Sales"), m_lines,
        {new CustomButton(
             {.title = QStringLiteral("Add manually"), .padding = padding, .onPressed = [this] { _onAddManually(); }}),
         new CustomContinueButton({.onPressed = [this] { _onContinue(); }}),
         bill_entry::scanning(this, m_lines, padding,
                              [this](const ProductRef& product) { return m_entry.addScanned(product, m_waiting); })});
}

void CreateSale::_onAddManually()
{
    tasks::runFor(this, bill_entry::addPicks(this, OrderType::sale, m_lines, [this](const ProductList& picked) {
                      m_entry.addPicked(picked);
                  }));
}

void CreateSale::_onAdd(std::size_t line)
{
    if (line >= m_entry.lines().size())
        return;
    // A false result means the unit was not added, so the row is left as drawn and the user is
    // told why.
    if (m_entry.onAdd(line))
        m_lines->redrawLine(line);
    else
        locator.get<GlobalServices>().infoSnackBar(QStringLiteral("Quantity not available"));
}

void CreateSale::_onRemove(std::size_t line)
{
    if (line >= m_entry.lines().size())
        return;
    m_entry.onRemove(line, m_kitchen);
    m_lines->redraw();
}

QCoro::Task<> CreateSale::_showPriceDialog(std::size_t line)
{
    // The dialog is a child of this screen and may be destroyed while it is awaited; the QPointer
    // then reads null instead of dangling.
    QPointer<PriceOverrideDialog> dialog = new PriceOverrideDialog(this);
    const int result = co_await tasks::whileAlive(this, runDialog(dialog));
    if (!dialog)
        co_return;
    // deleteLater waits for the event loop, so the dialog's subtotal and total can still be read
    // below.
    dialog->deleteLater();
    if (result != QDialog::Accepted || line >= m_entry.lines().size())
        co_return;
    if (price_override::apply(*m_entry.lines()[line].product, dialog->subtotal(), dialog->total()))
        m_lines->redrawLine(line);
}

void CreateSale::_onContinue()
{
    // The bill is stored before the list is pushed, and also when there is no navigator to push
    // on.
    m_entry.insertToDatabase(m_billing, m_kitchen, Clock::now());
    if (Navigator* stack = navigator())
        tasks::runFor(this, stack->push(QStringLiteral("/billing-list"), std::any(OrderType::sale)));
}
void CreateSale::goBack()
{
    tasks::runFor(this, bill_entry::leave(this, m_entry.hasUnparkedLines()));
}

#include "moc_create_sale.cpp"
