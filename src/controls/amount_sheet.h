#pragma once
#include <QDialog>

class CustomButton;
class QLabel;
class QLineEdit;

// A sheet at the bottom of the window with a title and beside it the kind of entry ("Received" or
// "Given"), one centred amount field (hint "₹", named "Amount") and "Confirm". The sheet is named by
// both ("Add Amount: Received"). Confirm hands the text to the screen; while the screen marks the sheet
// busy a press sends nothing. Escape closes it. Object name "amountSheet"; it deletes itself once closed.
class AmountSheet : public QDialog {
    Q_OBJECT
public:
    AmountSheet(const QString& title, const QString& kind, const QString& amount, QWidget* parent);

    QString text() const;
    bool isBusy() const { return m_busy; }
    // Holds "Confirm" (a progress indicator in place of its title) while true.
    void setBusy(bool busy);
    // A line under the field saying why the amount cannot be sent; empty hides it.
    void showProblem(const QString& problem);

Q_SIGNALS:
    void confirmed(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_amount;
    QLabel* m_problem;
    CustomButton* m_confirm;
    bool m_busy = false;
};
