/*
 * Shows one GSTR-1 review as a heading, a summary table and two lists stacked in a column. The
 * constructor builds the widgets once; showReview and clear then only replace their contents, so
 * either can be called repeatedly and in any order. The rows' wording comes from helper functions,
 * and this code hands their results to the widgets.
 */
#include "controls/gst_review_view.h"

#include "controls/report_table_model.h"
#include "models/gstr1_sheets.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// `widget` under a title of its own; its accessible name is the title.
template <typename Widget>
Widget* titled(QVBoxLayout* layout, const QString& title, Widget* widget, int stretch)
{
    auto* heading = new QLabel(title);
    widget->setAccessibleName(title);
    heading->setBuddy(widget);
    layout->addWidget(heading);
    layout->addWidget(widget, stretch);
    return widget;
}

QString headingOf(const Gstr1Review& review)
{
    // All three values go in through one arg call, so a "%1" inside a value is not itself
    // replaced.
    const QString gstin = review.gstin.isEmpty() ? QStringLiteral("no GSTIN") : review.gstin;
    return QStringLiteral("GSTR-1 of %1 to %2, %3").arg(review.from, review.to, gstin);
}

} // namespace

GstReviewView::GstReviewView(QWidget* parent)
    : QWidget(parent)
    , m_heading(new QLabel)
    , m_summary(new ReportTableModel(this))
    , m_summaryView(new QTableView)
{
    m_summaryView->setModel(m_summary);
    m_summaryView->verticalHeader()->hide();
    m_summaryView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The heading and the views are created without a parent; adding them to this layout makes
    // them children of the review view, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_heading);
    titled(layout, QStringLiteral("Summary"), m_summaryView, 2);
    m_keptOut = titled(layout, QStringLiteral("Kept out of B2B"), new QListWidget, 1);
    m_derived = titled(layout, QStringLiteral("Derived for older bills"), new QListWidget, 1);
}

void GstReviewView::showReview(const Gstr1Review& review)
{
    m_heading->setText(headingOf(review));
    m_summary->setSheet(gstSummarySheet(review.summary));
    // addItems appends, so without this clear a second review would be listed below the first.
    m_keptOut->clear();
    m_keptOut->addItems(keptOutOfB2bLines(review.keptOutOfB2b));
    m_derived->clear();
    m_derived->addItems(derivedBillLines(review.derived));
}

void GstReviewView::clear()
{
    m_heading->clear();
    m_summary->setSheet(ReportSheet());
    m_keptOut->clear();
    m_derived->clear();
}

#include "moc_gst_review_view.cpp"
