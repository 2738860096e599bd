/*
 * Collects a report type and a date range, asks for the PIN and opens the fetched report as a
 * table. m_input is the one record of the choices: ticks and date fields write to it and are then
 * set again from it. A submit passes the form check, the type check and the PIN guard in this
 * order before the cubit is asked. The report comes back through the listener, which pushes the
 * table page.
 */
#include "pages/reports_page.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/custom_date_picker.h"
#include "controls/form.h"
#include "controls/pin_guard.h"
#include "controls/tick_row.h"
#include "controls/top_bar.h"
#include "models/table_arg.h"

#include <QVBoxLayout>

namespace {

const std::vector<std::pair<ReportType, QString>>& reportRows()
{
    // The order of this list is the order of the ticks on the page. Being static, it outlives each
    // caller that keeps the returned reference.
    static const std::vector<std::pair<ReportType, QString>> rows{
        {ReportType::sale, QStringLiteral("Sale Report")},
        {ReportType::purchase, QStringLiteral("Purchase Report")},
        {ReportType::expense, QStringLiteral("Expense Report")},
        {ReportType::stock, QStringLiteral("Stock Report")}};
    return rows;
}

} // namespace

ReportsPage::ReportsPage(QWidget* parent) : Screen(parent), m_form(new Form)
{
    auto* fields = new QVBoxLayout(m_form);
    fields->setContentsMargins(20, 20, 20, 20);
    fields->setSpacing(10);
    for (const auto& [type, title] : reportRows()) {
        auto* tick = new TickRow(title);
        // clicked reports user actions only, so the setChecked calls in _showSelection do not
        // toggle the type again.
        connect(tick, &QCheckBox::clicked, this, [this, type = type] { _toggleReportType(type); });
        m_ticks[type] = tick;
        fields->addWidget(tick);
    }
    // A date field of `slot`; required unless the stock report is selected.
    const auto dateField
        = [this](const QString& label, std::optional<QDate> ReportInput::*slot, const QString& missing) {
              return new CustomDatePicker({
                  .label = label,
                  .hintText = QStringLiteral("dd/mm/yyyy"),
                  .onChanged =
                      [this, slot](const QDate& date) {
                          // slot is a pointer to member: with &ReportInput::startDate this writes
                          // m_input.startDate and leaves endDate alone, so one lambda serves both
                          // fields.
                          m_input.*slot = date;
                          _showDates();
                      },
                  .validator = [this, missing](const std::optional<QDate>& date) -> std::optional<QString> {
                      // The type is read at validation time, so ticking the stock report lifts the
                      // requirement at once. With no type ticked the dates are still required, and
                      // their messages come before the one about the type.
                      if (date || m_input.type == ReportType::stock)
                          return std::nullopt;
                      return missing;
                  },
              });
          };
    m_startDate
        = dateField(QStringLiteral("Start date"), &ReportInput::startDate, QStringLiteral("Please select start date"));
    m_endDate = dateField(QStringLiteral("End date"), &ReportInput::endDate, QStringLiteral("Please select end date"));
    fields->addSpacing(10);
    fields->addWidget(m_startDate);
    fields->addWidget(m_endDate);
    fields->addStretch();
    auto* view = new CustomButton({
        .title = QStringLiteral("View"),
        .padding = QMargins(10, 10, 10, 10),
        .onPressed = [this] { tasks::runFor(this, _onSubmit()); },
    });
    fields->addWidget(view, 0, Qt::AlignHCenter);
    auto* gstReturns = new CustomButton({
        .title = QStringLiteral("GST Returns"),
        .padding = QMargins(10, 10, 10, 10),
        .type = ButtonType::outlined,
        .onPressed =
            [this] {
                if (Navigator* stack = navigator())
                    stack->push(QStringLiteral("/gst-returns"));
            },
    });
    fields->addWidget(gstReturns, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Reports")));
    layout->addWidget(m_form, 1);

    // Only a finished report is acted on; the other states change nothing on this page.
    m_cubit.listen([this](const ReportState& state) {
        if (const auto* view = std::get_if<ReportsView>(&state))
            _handleReportsView(*view);
    });
    _showSelection();
}

ReportsPage::~ReportsPage()
{
    // Closed while the page is still whole, because the listener holds this.
    m_cubit.close();
}

void ReportsPage::_toggleReportType(ReportType type)
{
    // A second tap on the selected type clears it: sale, then purchase, selects purchase, and
    // purchase once more selects nothing.
    if (m_input.type == type)
        m_input.type.reset();
    else
        m_input.type = type;
    // The tapped box has already flipped itself, and the previous one is still ticked, so all
    // boxes are set again from m_input.
    _showSelection();
}

void ReportsPage::_showDates()
{
    m_startDate->setValue(m_input.startDate);
    m_endDate->setValue(m_input.endDate);
}

void ReportsPage::_showSelection()
{
    for (const auto& [type, tick] : m_ticks)
        tick->setChecked(m_input.type == type);
}

QCoro::Task<> ReportsPage::_onSubmit()
{
    if (!m_form->validate())
        co_return;
    if (!m_input.type) {
        locator.get<GlobalServices>().errorSnackBar(QStringLiteral("Please select a report type"));
        co_return;
    }
    const PinGuardResult pin = co_await tasks::whileAlive(this, runPinGuard(this, m_pinEntry));
    // Only a refused PIN gets a message; any other result that is not proceed ends the submit
    // silently.
    if (pin == PinGuardResult::refused)
        locator.get<GlobalServices>().errorSnackBar(QStringLiteral("Incorrect pin"));
    if (pin != PinGuardResult::proceed)
        co_return;
    // The report is not awaited here; it arrives at _handleReportsView through the listener.
    m_cubit.getReport(m_input);
}

void ReportsPage::_handleReportsView(const ReportsView& view)
{
    Navigator* stack = navigator();
    // The report is dropped when there is nowhere to push the page or no type to label it with.
    if (!stack || !m_input.type)
        return;
    // The type travels as text, which ReportTable turns back into a ReportType to choose its
    // title, rows and export.
    tableArg argument{view.orders, view.expenses, view.products, reportTypeText(*m_input.type)};
    stack->push(QStringLiteral("/table_page"), std::move(argument));
}

#include "moc_reports_page.cpp"
