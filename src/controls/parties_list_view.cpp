/*
 * Feeds parties to a list through a model and a delegate. setParties swaps the whole vector, data
 * derives text, colour and accessible text from a party, and the delegate paints a row from those
 * roles. The view owns both and turns the base list's index signals into signals that carry the
 * party itself.
 */
#include "controls/parties_list_view.h"

#include "app/text_style.h"
#include "app/theme.h"
#include "models/credit_history.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class PartyRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), PartiesListView::rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
            painter->fillRect(option.rect, QColor(0xEE, 0xEE, 0xEE));
        // The bottom pixel stays out of the text area because the divider is drawn there.
        const QRect text = option.rect.adjusted(16, 0, -16, -1);
        painter->setFont(TextStyle{.size = 16}.font());
        painter->setPen(Qt::black);
        const QString balance = index.data(PartyListModel::BalanceTextRole).toString();
        // The balance is measured first, with a 16 px gap, so a long name is elided before it
        // reaches the balance. In a 300 px row the text area is 268 wide, and a 60 px balance
        // leaves 192 for the name.
        const int balanceWidth = painter->fontMetrics().horizontalAdvance(balance) + 16;
        const QString name = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                               text.width() - balanceWidth);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setPen(index.data(PartyListModel::BalanceColourRole).value<QColor>());
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, balance);
        painter->setPen(QColor(0xDD, 0xDD, 0xDD));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

void PartyListModel::setParties(std::vector<Party> parties)
{
    // The reset must bracket the swap: attached views then drop indexes and selection that refer
    // to the old rows.
    beginResetModel();
    m_parties = std::move(parties);
    endResetModel();
}

int PartyListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_parties.size());
}

QVariant PartyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Party& party = m_parties[size_t(index.row())];
    const credit::BalanceView balance = credit::balanceView(party.balanceOrZero());
    switch (role) {
    case Qt::DisplayRole:
        return party.name.value_or(QString());
    case BalanceTextRole:
        return balance.shown.text();
    case BalanceColourRole:
        return balance.advance ? theme::successGreen : theme::errorRed;
    case Qt::AccessibleTextRole:
        return party.name.value_or(QString()) + QChar(' ') + balance.shown.text();
    default:
        return {};
    }
}

PartiesListView::PartiesListView(int tabIndex, QWidget* parent) : LongPressListView(parent), m_tabIndex(tabIndex)
{
    setModel(&m_model);
    setItemDelegate(new PartyRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // The party goes out as a reference into the model's vector, so it holds only until the next
    // setParties; a queued or later use needs a copy.
    connect(this, &LongPressListView::tapped, this,
            [this](const QModelIndex& index) { Q_EMIT partyTapped(m_model.party(index.row())); });
    connect(this, &LongPressListView::longPressed, this,
            [this](const QModelIndex& index) { Q_EMIT partyLongPressed(m_model.party(index.row())); });
}

#include "moc_parties_list_view.cpp"
