/*
 * Turns key presses on the grid into card signals or into typing in the search field. cardKeyOf()
 * sorts a key into one kind of action, and the event filter uses that for both the shortcut
 * question and the press itself, so the two agree on which keys are taken. A current card is
 * chosen on focus and when rows arrive, because the card signals need one.
 */
#include "controls/product_grid_keys.h"

#include "controls/product_card_horizontal.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

enum class CardKey { none, oneMore, oneFewer, menu, text };

CardKey cardKeyOf(const QKeyEvent& key)
{
    // The keypad flag is dropped so that the keypad's Enter, + and − count as plain keys.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)
        return CardKey::menu;
    // Shift alone is let through, as capitals and, on many layouts, + need it.
    if (modifiers & ~Qt::ShiftModifier)
        return CardKey::none; // Ctrl+Enter and the like belong to the screen
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Plus:
        return CardKey::oneMore;
    case Qt::Key_Minus:
        return CardKey::oneFewer;
    case Qt::Key_Menu:
        return CardKey::menu;
    default:
        break;
    }
    // Keys such as Escape or Backspace carry a control character or no text, so they stay with the
    // view. Space was taken above and never starts a search.
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() ? CardKey::text : CardKey::none;
}

} // namespace

ProductGridKeys::ProductGridKeys(QAbstractItemView* grid, QWidget* search)
    : QObject(grid)
    , m_grid(grid)
    , m_search(search)
{
    m_grid->installEventFilter(this);
    // Cards read while the grid has focus: the first becomes current.
    connect(m_grid->model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_grid->hasFocus())
            _ensureCurrent();
    });
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_grid->hasFocus())
            _ensureCurrent();
    });
}

void ProductGridKeys::_ensureCurrent()
{
    if (!m_grid->currentIndex().isValid() && m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
}

bool ProductGridKeys::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        _ensureCurrent();
        return false;
    case QEvent::ShortcutOverride: // the window's shortcuts never take a key the cards use
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // firing a shortcut.
        if (cardKeyOf(*static_cast<QKeyEvent*>(event)) != CardKey::none)
            event->accept();
        return false;
    case QEvent::KeyPress:
        return _onKey(*static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

bool ProductGridKeys::_onKey(const QKeyEvent& key)
{
    const CardKey action = cardKeyOf(key);
    // Handled before the current card is looked at, so typing works on an empty grid too.
    if (action == CardKey::text) {
        m_search->setFocus(Qt::ShortcutFocusReason);
        QKeyEvent typed(key.type(), key.key(), key.modifiers(), key.text());
        // sendEvent() does not follow focus proxies, so the widget that really takes the input is
        // addressed directly.
        QCoreApplication::sendEvent(m_search->focusProxy() ? m_search->focusProxy() : m_search, &typed);
        return true;
    }
    const QModelIndex current = m_grid->currentIndex();
    if (action == CardKey::none || !current.isValid())
        return false;
    if (action == CardKey::oneMore)
        Q_EMIT oneMore(current);
    else if (action == CardKey::oneFewer)
        Q_EMIT oneFewer(current);
    else {
        // Scrolling comes first, since the menu's position is computed from where the card then
        // stands.
        m_grid->scrollTo(current);
        const QRect menu = ProductCardHorizontal::menuRect(m_grid->visualRect(current));
        Q_EMIT menuRequested(current, m_grid->viewport()->mapToGlobal(menu.bottomLeft()));
    }
    return true;
}

#include "moc_product_grid_keys.cpp"
