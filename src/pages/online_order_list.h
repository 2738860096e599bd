#pragma once
#include "app/screen.h"
#include "state/online_order_cubit.h"

#include <qcoro/qcorotask.h>

class OnlineOrderGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;

// "/onlineorder_list": the orders customers placed online, newest first, filtered by state or by a
// date range; pending ones can be accepted or rejected (a reject once confirmed), and the keyboard then
// moves to the next card's "Accept". "Refresh" (F5) reads them again.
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
    void _giveKeyboard(const std::optional<OnlineOrderFocus>& focus);
    // Asks "Reject this order?" and rejects the order of the card at `position` on "Yes".
    QCoro::Task<> _confirmReject(int position);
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
