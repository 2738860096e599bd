#pragma once
#include "controls/long_press_list_view.h"
#include "models/party.h"

#include <QAbstractListModel>
#include <vector>

// The parties of one tab, one row each: the name, and at the end the balance (an advance in
// green without its sign, money due in red).
class PartyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { BalanceTextRole = Qt::UserRole + 1, BalanceColourRole };

    explicit PartyListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setParties(std::vector<Party> parties);
    const Party& party(int row) const { return m_parties.at(size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Party> m_parties;
};

// The list of one tab (0 customers, 1 suppliers); rows separated by dividers.
class PartiesListView : public LongPressListView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 56;

    explicit PartiesListView(int tabIndex, QWidget* parent = nullptr);

    int tabIndex() const { return m_tabIndex; }
    PartyListModel& parties() { return m_model; }

Q_SIGNALS:
    void partyTapped(const Party& party);
    void partyLongPressed(const Party& party);

private:
    PartyListModel m_model;
    int m_tabIndex;
};
