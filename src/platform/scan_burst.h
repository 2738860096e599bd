#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// One key press as the scanner rule reads it: when it came and what kind of key it was.
struct KeyStroke {
    enum class Kind {
        character, // a printable character, in `text`
        enter, // Enter or Return without a modifier
        modifier, // Shift, Control, Alt, Meta alone (a scanner holds Shift for capitals)
        other, // any other key: arrows, Backspace, Tab, shortcuts
    };
    Kind kind = Kind::other;
    qint64 atMs = 0;
    QString text;
};

// Tells a USB barcode scanner from a person at the keyboard: a scanner types its code as a burst of
// printable characters, each at most `maxGapMs` after the one before, and ends it with Enter within
// that gap too. A burst of at least `minLength` characters so ended is a scan; anything else is typing.
class ScanBurst {
public:
    static constexpr qint64 maxGapMs = 35;
    static constexpr int minLength = 4;

    // The scanned code when `stroke` is the Enter that ends a scan; otherwise none.
    std::optional<QString> feed(const KeyStroke& stroke);

private:
    bool followsClosely(qint64 atMs) const;

    QString m_burst;
    qint64 m_lastAtMs = 0;
};
