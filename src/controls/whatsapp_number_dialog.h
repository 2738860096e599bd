#pragma once
#include <QDialog>

class QLineEdit;

// Asks for the customer's 10-digit number. "Yes" and Enter announce a number that keeps the rules
// (and the dialog stays open); "Cancel" closes it. Object name "whatsappNumberDialog".
class WhatsappNumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit WhatsappNumberDialog(QWidget* parent);

Q_SIGNALS:
    void numberGiven(const QString& number);

private:
    QLineEdit* m_number;
};
