#pragma once
#include <QDialog>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

// The scan window (object name "barcodeScanDialog"): a USB scanner types the code followed by Enter
// into the focused box, or "From picture" reads the code from a picture file. Accepted with the code.
class BarcodeScanDialog : public QDialog {
    Q_OBJECT
public:
    explicit BarcodeScanDialog(QWidget* parent = nullptr);

    QString code() const { return m_code; }

private:
    void acceptTyped();
    QCoro::Task<> readFromPicture();
    void acceptCode(const QString& code);

    QLineEdit* m_input;
    QLabel* m_message;
    QPushButton* m_fromPicture;
    QString m_code;
};
