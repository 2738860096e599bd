/*
 * Declares the PIN screen, whose layout and requests both depend on one flag given at
 * construction. The controllers hold what is typed, and the widget lists let sizes follow the
 * window.
 */
#pragma once
#include "app/screen.h"

#include <qcoro/qcorotask.h>

class TextController;
class QVBoxLayout;
class QWidget;

// "set-pin": sets a first PIN, or with a PIN already set changes or deletes it.
class SetPinPage : public Screen {
    Q_OBJECT
public:
    explicit SetPinPage(bool isPinSet, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _addPinEntry(QVBoxLayout* column, const QString& heading, TextController* controller);
    QCoro::Task<> _onTapSetOrChange();
    QCoro::Task<> _onTapDelete();
    void _placeParts();

    // Const: the entries are built for this value and never rebuilt.
    const bool m_isPinSet;
    TextController* m_oldPin;
    TextController* m_newPin;
    TextController* m_repeatedPin;
    TextController* m_deletePin;
    QList<QWidget*> m_wideButtons;
    QList<QWidget*> m_smallGaps;
    QList<QWidget*> m_largeGaps;
    // True while a set or change request is running.
    bool m_busy = false;
};
