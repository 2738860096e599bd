#pragma once
#include "models/gstr1_review.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QTableView;
class ReportTableModel;

// What the till shows of a GSTR-1: a heading with the period and GSTIN, the summary table, the bills kept
// out of B2B and what was derived for older bills; each part named as its title reads.
class GstReviewView : public QWidget {
    Q_OBJECT
public:
    explicit GstReviewView(QWidget* parent = nullptr);

    void showReview(const Gstr1Review& review);
    void clear();
    const ReportTableModel& summary() const { return *m_summary; }

private:
    QLabel* m_heading;
    ReportTableModel* m_summary;
    QTableView* m_summaryView;
    QListWidget* m_keptOut;
    QListWidget* m_derived;
};
