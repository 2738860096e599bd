#pragma once
#include "models/report_sheet.h"

#include <QAbstractTableModel>

// A report sheet as a table model: its titles are the column headings, its cells the texts shown.
// A cell's text is made when the view asks for it, so a sheet of any length opens at once.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    const ReportSheet& sheet() const { return m_sheet; }
    void setSheet(ReportSheet sheet);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ReportSheet m_sheet;
};
