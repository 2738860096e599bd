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

    const bool isPinSet_;
    TextController* oldPin_;
    TextController* newPin_;
    TextController* repeatedPin_;
    TextController* deletePin_;
    QList<QWidget*> wideButtons_;
    QList<QWidget*> smallGaps_;
    QList<QWidget*> largeGaps_;
    bool busy_ = false;
};
