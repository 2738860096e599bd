#pragma once
#include "controls/text_controller.h"

#include <QDialog>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class CustomButton;
class PinEntry;

// How a PIN dialog ended: its action accepted or refused the PIN, or the user closed it.
enum class PinDialogOutcome { accepted, refused, closed };

// Members in the order designated initializers must name them.
struct PinDialogOptions {
    QString actionTitle = QStringLiteral("Verify");
    bool closable = true; // a close icon beside the title
};

// The modal "Enter your pin" dialog over a screen, editing the screen's own text holder.
// Its action checks the PIN with the web service; a failed request keeps it open.
class PinDialog : public QDialog {
    Q_OBJECT
public:
    PinDialog(QWidget* parent, TextController& entry, PinDialogOptions options = {});

    // Opens a dialog over `parent` and completes with true (accepted), false (refused) or
    // nothing (closed by its icon). Never completes when `parent` goes away first.
    static QCoro::Task<std::optional<bool>> ask(QWidget* parent, TextController& entry);

    // Opens this dialog and waits for its outcome.
    QCoro::Task<PinDialogOutcome> run();

    void reject() override;

Q_SIGNALS:
    void completed(PinDialogOutcome outcome);

protected:
    // The action button's work; ends by calling complete() or leaves the dialog open.
    virtual QCoro::Task<> act();
    void complete(PinDialogOutcome outcome);
    TextController* entry() const { return m_entry; }

private:
    QCoro::Task<> onAction();
    void _setBusy(bool busy);

    QPointer<TextController> m_entry;
    PinDialogOptions m_options;
    CustomButton* m_action;
    bool m_busy = false;
    bool m_completed = false;
};
