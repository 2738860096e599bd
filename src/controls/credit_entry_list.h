#pragma once
#include "controls/long_press_list_view.h"
#include "models/order.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <vector>

// A party's credit entries, earliest first (the credit sort), each with its date line and its
// total; the view lays them out from the bottom up.
class CreditEntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DateLineRole = Qt::UserRole + 1, SettlementRole, CardColourRole };

    explicit CreditEntryModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Sorts the entries (an entry without a time counts as `now`) and shows them.
    void setEntries(std::vector<Order> entries, const QDateTime& now);
    // The entry of a view row: row 0 is the last entry, at the top.
    const Order& entryAt(int row) const { return m_entries.at(sortedIndex(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    size_t sortedIndex(int row) const { return m_entries.size() - 1 - size_t(row); }

    std::vector<Order> m_entries;
    std::vector<QString> m_dateLines;
};

// The credit history: a grey centred date line over each card, a settlement green at the left,
// anything else red at the right; opens at the top, where the latest entry stands. The cards keep
// their width and stay in view at any width of the list; a date line too long for it is shortened.
class CreditEntryList : public LongPressListView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 104;

    explicit CreditEntryList(QWidget* parent = nullptr);

    void setEntries(std::vector<Order> entries, const QDateTime& now);
    CreditEntryModel& entries() { return m_model; }

Q_SIGNALS:
    void entryLongPressed(const Order& entry);

private:
    CreditEntryModel m_model;
};
