#pragma once
#include "app/screen.h"
#include "state/online_order_cubit.h"

class OnlineOrderGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;

// "/onlineorder_list": the orders customers placed online, newest first, filtered by state or by a
// date range; pending ones can be accepted or rejected. "Refresh" (F5) reads them again.
class OnlineOrderList : public Screen {
    Q_OBJECT
public:
    explicit OnlineOrderList(QWidget* parent = nullptr);
    ~OnlineOrderList() override;

    OnlineOrderGrid* grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _render(const OnlineOrderState& state);
    void _drawView(const OnlineOrderView& view);
    void _onRefresh();
    // Opens the date picker for the start (or end) bound.
    void _pickDate(bool start);

    OnlineOrderCubit m_cubit;
    QStackedLayout* m_body;
    QComboBox* m_stateBox;
    QWidget* m_dateRow;
    QPushButton* m_startBox;
    QPushButton* m_endBox;
    QLabel* m_noData;
    QStackedLayout* m_results; // "No data found!" or the grid
    OnlineOrderGrid* m_grid;
};
