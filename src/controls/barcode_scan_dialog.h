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

    QString code() const { return code_; }

private:
    void acceptTyped();
    QCoro::Task<> readFromPicture();
    void acceptCode(const QString& code);

    QLineEdit* input_;
    QLabel* message_;
    QPushButton* fromPicture_;
    QString code_;
};
