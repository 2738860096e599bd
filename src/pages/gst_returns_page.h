#pragma once
#include "app/screen.h"
#include "controls/text_controller.h"
#include "models/input/gst_period.h"
#include "state/gst_returns_cubit.h"

#include <qcoro/qcorotask.h>

class GstReviewView;
class QComboBox;
class QPushButton;
class QSpinBox;
class ReportTableModel;

// The GST returns of a month or quarter: "View" behind the PIN guard fetches the GSTR-1, whose summary,
// the bills kept out of B2B and what was derived for older bills are shown; "Save GSTR-1" writes the
// portal's file and "Save as workbook" one sheet per section, both into the documents folder.
class GstReturnsPage : public Screen {
    Q_OBJECT
public:
    explicit GstReturnsPage(QWidget* parent = nullptr);
    ~GstReturnsPage() override;

    GstPeriod period() const;
    const ReportTableModel& summary() const;

private:
    QCoro::Task<> _onView();
    void _draw(const GstReturnsState& state);
    void _saveGstr1();
    QCoro::Task<> _saveWorkbook();

    GstReturnsCubit m_cubit;
    TextController m_pinEntry;
    QComboBox* m_month;
    QSpinBox* m_year;
    QComboBox* m_periodKind;
    QPushButton* m_view;
    QPushButton* m_saveGstr1;
    QPushButton* m_saveWorkbook;
    GstReviewView* m_review;
};
