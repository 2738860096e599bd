/*
 * Filters the key events of a text field and turns some of them into moves, picks or dismissal of
 * a suggestion list. While the list is hidden or empty, events pass through unchanged. The list's
 * current index is the one record of what is highlighted: the arrow keys set it and Enter reads
 * it.
 */
#include "controls/suggestion_keys.h"

#include "controls/claim_escape.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

void SuggestionKeys::steer(QLineEdit* field, QAbstractItemView* list, Pick pick, Dismiss dismiss)
{
    // The field is the parent and deletes this object. The list is not owned and has to stay valid
    // while the field gets events.
    new SuggestionKeys(field, list, std::move(pick), std::move(dismiss));
}

SuggestionKeys::SuggestionKeys(QLineEdit* field, QAbstractItemView* list, Pick pick, Dismiss dismiss)
    : QObject(field)
    , m_list(list)
    , m_pick(std::move(pick))
    , m_dismiss(std::move(dismiss))
{
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFocusPolicy(Qt::NoFocus); // the keyboard stays in the field
    field->installEventFilter(this);
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { m_pick(index.row()); });
}

void SuggestionKeys::_move(int step)
{
    const int rows = m_list->model()->rowCount();
    const QModelIndex current = m_list->currentIndex();
    // With nothing highlighted, either arrow goes to the first row. Otherwise the move stops at
    // the ends: Down on row 4 of 5 gives clamp(5, 0, 4) = 4. The caller has ruled out an empty
    // list, for which the clamp's bounds would be reversed.
    const int row = current.isValid() ? std::clamp(current.row() + step, 0, rows - 1) : 0;
    const QModelIndex next = m_list->model()->index(row, 0);
    m_list->setCurrentIndex(next); // selects it too: the highlight and what assistive tools read
    m_list->scrollTo(next);
}

bool SuggestionKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_list->isVisible() || m_list->model()->rowCount() == 0)
        return QObject::eventFilter(watched, event);
    // Returning false lets the claimed event travel on to the field; the list is closed by the
    // Escape case below.
    if (m_dismiss && claimEscape(event)) // an open list closes first, before the screen
        return false;
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        // A list without a dismiss callback leaves Escape to the field and whatever surrounds it.
        if (!m_dismiss)
            break;
        m_dismiss();
        return true;
    case Qt::Key_Down:
        _move(1);
        return true;
    case Qt::Key_Up:
        _move(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const QModelIndex current = m_list->currentIndex(); current.isValid()) {
            m_pick(current.row());
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_suggestion_keys.cpp"
