#pragma once
#include "app/text_style.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <qcoro/qcorotask.h>

// Members in the order designated initializers must name them.
struct ChoiceDialogOptions {
    QString objectName;
    QIcon titleIcon; // none: no icon before the title
    QString title; // none: no title row
    QString text;
    QWidget* content = nullptr; // shown above the choices; the dialog takes it
    QStringList choices;
    TextStyle choiceStyle = {.size = 16, .weight = 600, .color = theme::accent};
    Qt::Orientation choicesFlow = Qt::Horizontal;
};

// A modal dialog that ends with one of its choices (accepted), or rejected by Escape; the keyboard
// starts on the first choice. Clicks outside it do nothing. Each choice is a flat button whose accessible name is its text.
class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChoiceDialog(ChoiceDialogOptions options, QWidget* parent = nullptr);

    // The choice that ended the dialog; empty when none did.
    QString chosen() const { return m_chosen; }

private:
    QString m_chosen;
};

// Runs a choice dialog over `owner` and completes with the choice made; empty when none was.
QCoro::Task<QString> choose(QWidget* owner, ChoiceDialogOptions options);
// Asks `question` with the choices "No" (the keyboard's answer) and "Yes"; true only for "Yes".
QCoro::Task<bool> askNoOrYes(QWidget* owner, ChoiceDialogOptions question);
