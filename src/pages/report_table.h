#pragma once
#include "app/screen.h"
#include "models/order_report_columns.h"
#include "models/party.h"
#include "models/report_sheet.h"
#include "models/report_type.h"
#include "models/table_arg.h"

#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QProgressBar;
class QToolButton;
class ReportTableModel;
class ZoomableTableView;

// One fetched report as a bordered table that pans and zooms. Sale and purchase reports can be narrowed
// to one party; the share action writes the report as a workbook into the documents folder and shows it.
class ReportTable : public Screen {
    Q_OBJECT
public:
    // Reports above this many rows show the export's progress.
    static constexpr int exportProgressFrom = 20000;

    explicit ReportTable(tableArg argument, QWidget* parent = nullptr);
    ~ReportTable() override;

    const ReportTableModel& model() const { return *m_model; }
    ZoomableTableView* view() const { return m_view; }
    QString partyFilter() const { return m_partyFilter; }
    bool isExporting() const { return m_exporting; }

    // The exports of the four reports; each writes its file and hands it to the share facility.
    QCoro::Task<> saleExcelReport();
    QCoro::Task<> PurchaseExcelReport();
    QCoro::Task<> ExpenseExcelReport();
    QCoro::Task<> STOCKExcelReport();

private:
    void _draw();
    void _share();
    QCoro::Task<> _showDialog();
    // The party editor for a new supplier; completes when it closes.
    QCoro::Task<> _addSupplier();
    // Every party of the report's kind for a text that is not empty and not a whole number; none on any error.
    QCoro::Task<std::vector<Party>> _searchParties(QString text);
    QCoro::Task<> _export(ReportSheet sheet, QString fileName);
    void _setExporting(bool exporting, int rows);

    tableArg m_argument;
    std::optional<ReportType> m_type;
    ReportColumns m_columns; // sale and purchase reports
    QString m_partyFilter;
    QString m_partyField; // the filter dialog's field text, kept while the screen lives
    ReportTableModel* m_model;
    ZoomableTableView* m_view;
    QToolButton* m_shareButton;
    QWidget* m_progress;
    QProgressBar* m_progressBar;
    QTimer m_progressTimer;
    std::shared_ptr<std::atomic<int>> m_rowsWritten = std::make_shared<std::atomic<int>>(0);
    bool m_exporting = false;
};
