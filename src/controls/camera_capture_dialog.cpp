/*
 * Shows a live camera view and keeps the picture taken from it. The session joins camera, image
 * capture and view. A click only starts a capture; the image arrives later through imageCaptured,
 * which stores it before accepting the dialog, so picture() is filled by then. Errors of the
 * camera and of the capture both end in showProblem(), which leaves the dialog open.
 */
#include "controls/camera_capture_dialog.h"

#include "app/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

CameraCaptureDialog::CameraCaptureDialog(const QCameraDevice& device, QWidget* parent)
    : QDialog(parent)
    , m_camera(device)
    , m_message(new QLabel(this))
    , m_take(new QPushButton(QStringLiteral("Take picture"), this))
{
    setObjectName(QStringLiteral("cameraCaptureDialog"));
    setWindowTitle(QStringLiteral("Camera"));
    auto* view = new QVideoWidget(this);
    view->setMinimumSize(480, 360);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(theme::errorRed.name()));
    m_message->setWordWrap(true);
    m_message->hide();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {m_take, cancel})
        button->setAccessibleName(button->text());
    // Off until the capture reports that it is ready.
    m_take->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_take);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addWidget(m_message);
    layout->addLayout(buttons);

    // The session does not own the camera or the capture. It is declared after both, so it is
    // destroyed before them.
    m_session.setCamera(&m_camera);
    m_session.setImageCapture(&m_capture);
    m_session.setVideoOutput(view);
    connect(&m_capture, &QImageCapture::readyForCaptureChanged, m_take, &QPushButton::setEnabled);
    connect(m_take, &QPushButton::clicked, this, [this] {
        // Keeps a second click from asking for another picture while this one is being taken.
        m_take->setEnabled(false);
        m_capture.capture();
    });
    connect(&m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) {
        m_picture = image;
        accept();
    });
    connect(&m_capture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& problem) { showProblem(problem); });
    connect(&m_camera, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString& problem) { showProblem(problem); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Started last, so that early errors and readiness changes find their handlers connected.
    m_camera.start();
}

std::optional<QCameraDevice> CameraCaptureDialog::rearCamera()
{
    // Checked first because defaultVideoInput() gives a null device, not an empty optional, when
    // there is no camera.
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty())
        return std::nullopt;
    for (const QCameraDevice& camera : cameras)
        if (camera.position() == QCameraDevice::BackFace)
            return camera;
    return QMediaDevices::defaultVideoInput();
}

void CameraCaptureDialog::showProblem(const QString& problem)
{
    m_message->setText(problem.isEmpty() ? QStringLiteral("The camera stopped working.") : problem);
    m_message->show();
    // A failed capture left the button off; it comes back only if the capture can take another
    // picture.
    m_take->setEnabled(m_capture.isReadyForCapture());
}

#include "moc_camera_capture_dialog.cpp"
