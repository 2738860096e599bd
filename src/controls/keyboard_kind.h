#pragma once
#include <Qt>

// The kind of keyboard a text field asks the input method for.
enum class KeyboardKind { text, number, phone };

inline Qt::InputMethodHints inputMethodHints(KeyboardKind kind)
{
    switch (kind) {
    case KeyboardKind::number:
        return Qt::ImhFormattedNumbersOnly;
    case KeyboardKind::phone:
        return Qt::ImhDialableCharactersOnly;
    case KeyboardKind::text:
        break;
    }
    return Qt::ImhNone;
}
