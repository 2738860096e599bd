#pragma once
// Keys with the times they were pressed at, as a scanner or a person types them.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

class TimedKeys {
public:
    // `text` then Enter, one key every `gapMs`, where the keyboard is (else on `fallback`).
    void type(const QString& text, qint64 gapMs, QWidget* fallback)
    {
        m_clockMs += 1000; // well apart from whatever was typed before
        for (const QChar character : text)
            send(Qt::Key(character.toUpper().unicode()), character, gapMs, fallback);
        send(Qt::Key_Return, QStringLiteral("\r"), gapMs, fallback);
    }
    // A scanner's burst: a key every 8 ms.
    void scan(const QString& code, QWidget* fallback) { type(code, 8, fallback); }

private:
    void send(Qt::Key key, const QString& text, qint64 gapMs, QWidget* fallback)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        m_clockMs += gapMs;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        press.setTimestamp(quint64(m_clockMs));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        release.setTimestamp(quint64(m_clockMs));
        QApplication::sendEvent(target, &release);
    }

    qint64 m_clockMs = 1'000'000;
};
