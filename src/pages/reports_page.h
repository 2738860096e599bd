#pragma once
#include "app/screen.h"
#include "controls/text_controller.h"
#include "models/input/report_input.h"
#include "state/report_cubit.h"

#include <map>
#include <qcoro/qcorotask.h>

class CustomDatePicker;
class Form;
class TickRow;

// The reports screen: one of four reports, a date range for all but stock, and "View" behind the PIN
// guard. Each fetched report opens a new report table on top.
class ReportsPage : public Screen {
    Q_OBJECT
public:
    explicit ReportsPage(QWidget* parent = nullptr);
    ~ReportsPage() override;

    const ReportInput& input() const { return m_input; }

private:
    // Selects `type`, or clears the selection when `type` is the selected one.
    void _toggleReportType(ReportType type);
    void _showSelection();
    void _showDates();
    QCoro::Task<> _onSubmit();
    void _handleReportsView(const ReportsView& view);

    ReportInput m_input;
    ReportCubit m_cubit;
    TextController m_pinEntry;
    Form* m_form;
    CustomDatePicker* m_startDate;
    CustomDatePicker* m_endDate;
    std::map<ReportType, TickRow*> m_ticks;
};
