/*
 * Holds orders in sorted order and paints each as a date line above a card.
 * CreditEntryList::setEntries passes the orders to the model, which sorts them, builds their date
 * lines and resets the view, then the list scrolls to the top. The delegate draws a row only from
 * what data() answers for its roles. Storage runs in the opposite direction to the view's rows, so
 * row lookups go through sortedIndex: with three entries, row 0 reads index 2 and row 2 reads
 * index 0.
 */
#include "controls/credit_entry_list.h"

#include "app/text_style.h"
#include "app/theme.h"
#include "models/credit_history.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Together with CreditEntryList::rowHeight these fix the card's size: 104 less a gap of 4 above
// and below leaves 96, and the date line takes 28 of that, so the card is 68 high.
constexpr int dateLineHeight = 28;
constexpr int cardWidth = 180;
constexpr int rowMargin = 12;

class CreditEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // As wide as its card: the row itself spans the list, however wide the list is now.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {cardWidth + 2 * rowMargin, CreditEntryList::rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses one painter for its rows, so the pen, font and hint set here must be
        // restored at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(rowMargin, 4, -rowMargin, -4);
        painter->setFont(TextStyle{.size = 13}.font());
        painter->setPen(Qt::gray);
        const QString dateLine = index.data(CreditEntryModel::DateLineRole).toString();
        // The font has to be set before this call, because fontMetrics() measures with the
        // painter's current font when it shortens the text.
        painter->drawText(QRect(row.left(), row.top(), row.width(), dateLineHeight), Qt::AlignCenter,
                          painter->fontMetrics().elidedText(dateLine, Qt::ElideRight, row.width()));

        const bool settlement = index.data(CreditEntryModel::SettlementRole).toBool();
        // In a list 400 wide the row spans x 12 to 387: a settlement's card starts at 12, another
        // entry's at 387 - 180 = 207.
        const QRect card(settlement ? row.left() : row.right() - cardWidth, row.top() + dateLineHeight, cardWidth,
                         row.height() - dateLineHeight);
        QPainterPath outline;
        outline.addRoundedRect(card, 10, 10);
        const bool current = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        painter->fillPath(outline, current ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xF7, 0xF7, 0xF7));
        painter->setPen(index.data(CreditEntryModel::CardColourRole).value<QColor>());
        painter->setFont(TextStyle{.size = 28, .weight = 700}.font());
        painter->drawText(card, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

// sortEntries reorders the vector in place and returns the times for the date lines, so it must
// run before the move. data() indexes m_dateLines with the same index as m_entries, which requires
// one line per entry in the same order.
void CreditEntryModel::setEntries(std::vector<Order> entries, const QDateTime& now)
{
    beginResetModel();
    const std::vector<QDateTime> times = credit::sortEntries(entries, now);
    m_entries = std::move(entries);
    m_dateLines = credit::dateLines(times);
    endResetModel();
}

int CreditEntryModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: an entry has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CreditEntryModel::data(const QModelIndex& index, int role) const
{
    // The upper bound also protects sortedIndex, whose unsigned subtraction would wrap around for
    // a row beyond the last.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Order& entry = entryAt(index.row());
    const bool settlement = credit::isSettlement(entry);
    switch (role) {
    case Qt::DisplayRole:
        return entry.total.text();
    case DateLineRole:
        return m_dateLines[sortedIndex(index.row())];
    case SettlementRole:
        return settlement;
    case CardColourRole:
        return settlement ? theme::successGreen : theme::errorRed;
    case Qt::TextAlignmentRole:
        return int(settlement ? Qt::AlignLeft : Qt::AlignRight);
    // Names the kind of entry in words, since the painted card tells it only by side and colour.
    case Qt::AccessibleTextRole:
        return m_dateLines[sortedIndex(index.row())] + QChar(' ') + credit::entryKind(entry.modeOfPayment) + QChar(' ')
            + entry.total.text();
    default:
        return {};
    }
}

CreditEntryList::CreditEntryList(QWidget* parent) : LongPressListView(parent)
{
    setModel(&m_model);
    // The view does not take ownership of a delegate; its parent, the list, deletes it.
    setItemDelegate(new CreditEntryDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust); // rows follow the list's width, so the cards at the right stay in view
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The signal carries a reference into the model's vector. It holds only until the next
    // setEntries, so a receiver that keeps the entry longer must copy it.
    connect(this, &LongPressListView::longPressed, this,
            [this](const QModelIndex& index) { Q_EMIT entryLongPressed(m_model.entryAt(index.row())); });
}

void CreditEntryList::setEntries(std::vector<Order> entries, const QDateTime& now)
{
    m_model.setEntries(std::move(entries), now);
    scrollToTop();
}

#include "moc_credit_entry_list.cpp"
