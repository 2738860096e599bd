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

    QImage picture() const { return m_picture; }

    // The rear camera when there is one, else the default one; nothing without a camera.
    static std::optional<QCameraDevice> rearCamera();

private:
    void showProblem(const QString& problem);

    QCamera m_camera;
    QImageCapture m_capture;
    QMediaCaptureSession m_session;
    QLabel* m_message;
    QPushButton* m_take;
    QImage m_picture;
};
