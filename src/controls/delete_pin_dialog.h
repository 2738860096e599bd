#pragma once
#include "controls/pin_dialog.h"

// The PIN dialog that deletes the shop's PIN after checking it. Accepted once the PIN is
// deleted; a refused PIN closes it; a failed deletion keeps it open with the entry kept.
class DeletePinDialog : public PinDialog {
    Q_OBJECT
public:
    DeletePinDialog(QWidget* parent, TextController& entry);

protected:
    QCoro::Task<> act() override;
};
