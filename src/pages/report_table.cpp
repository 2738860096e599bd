/*
 * Shows one report as a table and writes it out as an .xlsx workbook. The type, parsed once from
 * the argument's text, decides the title, the bar's actions, the rows drawn and the export. Sale
 * and purchase orders become column lists at construction, and both drawing and export read these;
 * the party filter goes into the drawing alone. A text that names no known type leaves the table
 * empty and makes Share do nothing. During a large export a timer copies a shared row counter into
 * the progress bar.
 */
#include "pages/report_table.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "common/logging.h"
#include "controls/party_filter_dialog.h"
#include "controls/progress_indicator.h"
#include "controls/report_table_model.h"
#include "controls/run_dialog.h"
#include "controls/top_bar.h"
#include "controls/workbook_sharing.h"
#include "controls/zoomable_table_view.h"
#include "models/expense_report_rows.h"
#include "models/order_report_rows.h"
#include "models/route_arguments.h"
#include "models/stock_report_rows.h"
#include "services/party_service.h"
#include "services/party_suggestions.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString titleOf(const std::optional<ReportType>& type)
{
    if (!type)
        return {};
    // Without a default case, the usual compiler warnings point at a report type added without a
    // title.
    switch (*type) {
    case ReportType::sale:
        return QStringLiteral("Sale Report");
    case ReportType::purchase:
        return QStringLiteral("Purchase Report");
    case ReportType::expense:
        return QStringLiteral("Expense Report");
    case ReportType::stock:
        return QStringLiteral("Stock Report");
    }
    return {};
}

QToolButton* barAction(TopBar* bar, const QString& name)
{
    auto* action = new QToolButton(bar);
    action->setText(name);
    action->setAccessibleName(name);
    action->setToolTip(name);
    action->setAutoRaise(true);
    bar->addAction(action);
    return action;
}

bool isOrderReport(const std::optional<ReportType>& type)
{
    // An empty optional equals no value, so an absent type gives false and callers need no check
    // before asking.
    return type == ReportType::sale || type == ReportType::purchase;
}

} // namespace

// Members are initialised in the order of their declaration, so m_argument has to stay declared
// before m_type, which is parsed from it. The parameter itself has been moved from by then.
ReportTable::ReportTable(tableArg argument, QWidget* parent)
    : Screen(parent)
    , m_argument(std::move(argument))
    , m_type(reportTypeFromText(m_argument.reportType))
    , m_model(new ReportTableModel(this))
    , m_view(new ZoomableTableView)
    , m_progress(new QWidget)
    , m_progressBar(new QProgressBar)
{
    // Must happen before _draw at the end of the constructor, which reads m_columns. Without
    // orders the columns stay empty.
    if (isOrderReport(m_type) && m_argument.orders) {
        m_columns = itemSPRows(*m_argument.orders, m_type == ReportType::sale ? OrderType::sale : OrderType::purchase);
        m_argument.orders.reset(); // the column lists hold all the table and the export need
    }

    auto* bar = new TopBar(titleOf(m_type));
    // _draw passes the party filter only for these two types, so the other reports get no Filter
    // action.
    if (isOrderReport(m_type)) {
        QToolButton* filter = barAction(bar, QStringLiteral("Filter"));
        connect(filter, &QToolButton::clicked, this, [this] { tasks::runFor(this, _showDialog()); });
    }
    m_shareButton = barAction(bar, QStringLiteral("Share"));
    connect(m_shareButton, &QToolButton::clicked, this, &ReportTable::_share);

    m_progressBar->setAccessibleName(QStringLiteral("Exporting"));
    m_progressBar->setTextVisible(true);
    auto* progressLayout = new QHBoxLayout(m_progress);
    progressLayout->addWidget(new ProgressIndicator(theme::accent));
    progressLayout->addWidget(m_progressBar, 1);
    m_progress->hide();
    m_progressTimer.setInterval(100);
    // Polling every 100 ms keeps the cost of the display the same however many rows are written,
    // and the bar is touched only from the window's thread.
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { m_progressBar->setValue(m_rowsWritten->load()); });

    m_view->setModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_progress);
    layout->addWidget(m_view, 1);
    _draw();
}

ReportTable::~ReportTable() = default;

void ReportTable::_draw()
{
    // Builds the whole sheet anew from the kept data, so it has to be called after each change of
    // m_partyFilter.
    if (!m_type)
        return;
    switch (*m_type) {
    case ReportType::sale:
        m_model->setSheet(showSaleRow(m_columns, m_partyFilter));
        break;
    case ReportType::purchase:
        m_model->setSheet(showPurchaseRow(m_columns, m_partyFilter));
        break;
    case ReportType::expense:
        // A report that arrived without its list is drawn as an empty one; the stock case does the
        // same.
        m_model->setSheet(showExpenseRow(m_argument.expenses.value_or(std::vector<Expense>())));
        break;
    case ReportType::stock:
        m_model->setSheet(showStockRow(m_argument.products.value_or(ProductList())));
        break;
    }
}

void ReportTable::_share()
{
    // This check covers the button only. The export methods are public and do not look at
    // m_exporting, so a direct caller should ask isExporting() first.
    if (!m_type || m_exporting)
        return;
    switch (*m_type) {
    case ReportType::sale:
        tasks::runFor(this, saleExcelReport());
        break;
    case ReportType::purchase:
        tasks::runFor(this, PurchaseExcelReport());
        break;
    case ReportType::expense:
        tasks::runFor(this, ExpenseExcelReport());
        break;
    case ReportType::stock:
        tasks::runFor(this, STOCKExcelReport());
        break;
    }
}

// Each export builds its task in a statement of its own: GCC 12 mishandles temporaries inside co_await.
QCoro::Task<> ReportTable::saleExcelReport()
{
    QCoro::Task<> writing = _export(orderExportRows(m_columns), QStringLiteral("Sale.xlsx"));
    co_await std::move(writing);
}

QCoro::Task<> ReportTable::PurchaseExcelReport()
{
    // Differs from the sale export in the file name alone: the constructor already built m_columns
    // for purchases.
    QCoro::Task<> writing = _export(orderExportRows(m_columns), QStringLiteral("Purchase.xlsx"));
    co_await std::move(writing);
}

QCoro::Task<> ReportTable::ExpenseExcelReport()
{
    QCoro::Task<> writing = _export(expenseExportRows(m_argument.expenses.value_or(std::vector<Expense>())),
                                    QStringLiteral("Expense.xlsx"));
    co_await std::move(writing);
}

QCoro::Task<> ReportTable::STOCKExcelReport()
{
    QCoro::Task<> writing
        = _export(stockExportRows(m_argument.products.value_or(ProductList())), QStringLiteral("Stock.xlsx"));
    co_await std::move(writing);
}

QCoro::Task<> ReportTable::_export(ReportSheet sheet, QString fileName)
{
    // Counted here because the sheet is moved away below.
    const int rows = sheet.rowCount();
    _setExporting(true, rows);
    // Registered right after the state is switched on, so the button and the progress row come
    // back on each way out, including a failure.
    const auto idle = tasks::atExit(this, [this] { _setExporting(false, 0); });
    m_rowsWritten->store(0);
    // The callback holds the shared counter and not the page, so a writer that outlives the page
    // still has a valid place to write to.
    std::function<void(int)> progress = [written = m_rowsWritten](int done) { written->store(done); };
    QCoro::Task<> sharing = writeAndShareWorkbook(this, std::move(sheet), std::move(fileName), std::move(progress));
    co_await std::move(sharing);
}

void ReportTable::_setExporting(bool exporting, int rows)
{
    m_exporting = exporting;
    m_shareButton->setEnabled(!exporting);
    // Strictly more than the limit: 20000 rows export without a progress row, 20001 show it.
    const bool showProgress = exporting && rows > exportProgressFrom;
    // QProgressBar shows a busy animation for the range 0 to 0, so the upper end is at least 1,
    // for an empty sheet as well as for the reset with 0 rows.
    m_progressBar->setRange(0, std::max(rows, 1));
    m_progressBar->setValue(0);
    m_progress->setVisible(showProgress);
    if (showProgress)
        m_progressTimer.start();
    else
        m_progressTimer.stop();
}

QCoro::Task<> ReportTable::_showDialog()
{
    auto* dialog = new PartyFilterDialog(
        m_partyField, [this](QString text) { return _searchParties(std::move(text)); },
        [this] { return _addSupplier(); }, this);
    const int outcome = co_await tasks::whileAlive(this, runDialog(dialog));
    // Read before the dialog is released. The field's text is kept for each outcome, even a
    // dismissal, so the next dialog opens with it.
    m_partyField = dialog->fieldText();
    const QString chosen = dialog->chosenName();
    dialog->deleteLater();
    switch (outcome) {
    case PartyFilterDialog::chosen:
        m_partyFilter = chosen;
        _draw();
        break;
    case PartyFilterDialog::cleared:
        m_partyFilter.clear();
        _draw();
        break;
    // Any other outcome leaves the filter and the table as they were.
    default:
        break;
    }
}

QCoro::Task<> ReportTable::_addSupplier()
{
    // Without a navigator the task completes at once. The editor's result is dropped, so the
    // dialog learns only that the editor has closed.
    if (Navigator* stack = navigator())
        co_await stack->push(
            QStringLiteral("/create_party"),
            CreatePartyArguments{
                .id = {}, .name = {}, .phoneNumber = {}, .address = {}, .type = QStringLiteral("supplier")});
}

QCoro::Task<std::vector<Party>> ReportTable::_searchParties(QString text)
{
    if (!searchesParties(text))
        co_return {};
    // The table holds a fetched report and no holder: the filter's party list is a lookup of its own.
    try {
        // A local of the coroutine, so the service lives until the request made through it has
        // finished.
        PartyService service;
        auto request
            = m_type == ReportType::purchase ? service.getCreditPurchaseParties() : service.getCreditSaleParties();
        // Awaited inside the try block, because a failure surfaces at the await; passing the task
        // on unawaited would carry the failure past the catch.
        co_return co_await std::move(request);
    } catch (const std::exception& failure) {
        qCDebug(lcUi) << "no party suggestions:" << failure.what();
    }
    co_return {};
}

#include "moc_report_table.cpp"
