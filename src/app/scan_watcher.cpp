/*
 * Turns each key press into a KeyStroke, feeds it to m_burst and, when that yields a code, offers
 * the code to the registered screens. A screen that takes it consumes the Enter; otherwise the
 * Enter travels on, and endsScan() lets other filters recognise it.
 */
#include "app/scan_watcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

KeyStroke strokeOf(const QKeyEvent& key)
{
    KeyStroke stroke{.atMs = qint64(key.timestamp())};
    // Shift and the keypad do not make a chord: Shift+A still counts as a character, while Ctrl+A
    // becomes other.
    const Qt::KeyboardModifiers chord = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        stroke.kind = KeyStroke::Kind::modifier;
        return stroke;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        stroke.kind = chord == Qt::NoModifier ? KeyStroke::Kind::enter : KeyStroke::Kind::other;
        return stroke;
    default:
        break;
    }
    const QString text = key.text();
    // all_of is true for an empty string, so keys without text need their own test.
    const bool printable
        = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    stroke.kind = printable && chord == Qt::NoModifier ? KeyStroke::Kind::character : KeyStroke::Kind::other;
    stroke.text = text;
    return stroke;
}

// The scanned characters out of the text box they were typed into, when they are just before its cursor.
void takeBackOut(QWidget* focused, const QString& code)
{
    auto* box = qobject_cast<QLineEdit*>(focused);
    if (!box || box->isReadOnly() || !box->text().left(box->cursorPosition()).endsWith(code))
        return;
    // Deleting at the cursor keeps the text around it: for code 123, "ab123x" with the cursor
    // before the x becomes "abx".
    for (qsizetype left = code.size(); left > 0; --left)
        box->backspace();
}

} // namespace

ScanWatcher& ScanWatcher::of()
{
    static QPointer<ScanWatcher> watcher; // made again should the application be
    if (!watcher) {
        watcher = new ScanWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
    return *watcher;
}

void ScanWatcher::takeScansOn(QWidget* screen, std::function<void(const QString&)> take)
{
    // Entries of destroyed screens are dropped only here; until the next registration handOver()
    // skips them.
    std::erase_if(m_takers, [](const Taker& taker) { return !taker.screen; });
    m_takers.push_back({.screen = screen, .take = std::move(take)});
}

bool ScanWatcher::endsScan(const QKeyEvent* event) const
{
    // A later event can reuse the same address, so the timestamp has to match as well.
    return event == m_scanEnter && qint64(event->timestamp()) == m_scanEnterAt;
}

bool ScanWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Without this, one press rising through three widgets would enter the burst as three strokes.
    if (seenBefore(key))
        return false;
    const std::optional<QString> code = m_burst.feed(strokeOf(*key));
    if (!code)
        return false;
    // Recorded before the hand-over, so the Enter can be recognised by endsScan() even when no
    // screen takes it.
    m_scanEnter = key;
    m_scanEnterAt = qint64(key->timestamp());
    return handOver(static_cast<QWidget*>(watched), *code);
}

bool ScanWatcher::seenBefore(const QKeyEvent* key)
{
    const bool seen = key == m_lastKey && qint64(key->timestamp()) == m_lastKeyAt;
    m_lastKey = key;
    m_lastKeyAt = qint64(key->timestamp());
    return seen;
}

bool ScanWatcher::handOver(QWidget* typedIn, const QString& code)
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // Screens are tried in order of registration, and the first visible one in the typed window
    // gets the code alone.
    for (const Taker& taker : m_takers) {
        if (!taker.screen || !taker.screen->isVisible() || taker.screen->window() != typedIn->window())
            continue;
        // Done before take() runs, as the callback may move the focus.
        takeBackOut(QApplication::focusWidget(), code);
        taker.take(code);
        return true;
    }
    return false;
}
