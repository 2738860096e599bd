#pragma once
#include <QCamera>
#include <QDialog>
#include <QImage>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <optional>

class QLabel;
class QPushButton;

// A live view of a camera with "Take picture" (object name "cameraCaptureDialog").
// Accepted once a picture was taken; a camera error shows under the view.
class CameraCaptureDialog : public QDialog {
    Q_OBJECT
public:
    explicit CameraCaptureDialog(const QCameraDevice& device, QWidget* parent = nullptr);

    QImage picture() const { return picture_; }

    // The rear camera when there is one, else the default one; nothing without a camera.
    static std::optional<QCameraDevice> rearCamera();

private:
    void showProblem(const QString& problem);

    QCamera camera_;
    QImageCapture capture_;
    QMediaCaptureSession session_;
    QLabel* message_;
    QPushButton* take_;
    QImage picture_;
};
