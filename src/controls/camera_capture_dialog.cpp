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
    , camera_(device)
    , message_(new QLabel(this))
    , take_(new QPushButton(QStringLiteral("Take picture"), this))
{
    setObjectName(QStringLiteral("cameraCaptureDialog"));
    setWindowTitle(QStringLiteral("Camera"));
    auto* view = new QVideoWidget(this);
    view->setMinimumSize(480, 360);
    message_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::errorRed.name()));
    message_->setWordWrap(true);
    message_->hide();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {take_, cancel})
        button->setAccessibleName(button->text());
    take_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(take_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addWidget(message_);
    layout->addLayout(buttons);

    session_.setCamera(&camera_);
    session_.setImageCapture(&capture_);
    session_.setVideoOutput(view);
    connect(&capture_, &QImageCapture::readyForCaptureChanged, take_, &QPushButton::setEnabled);
    connect(take_, &QPushButton::clicked, this, [this] {
        take_->setEnabled(false);
        capture_.capture();
    });
    connect(&capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) {
        picture_ = image;
        accept();
    });
    connect(&capture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& problem) { showProblem(problem); });
    connect(&camera_, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString& problem) { showProblem(problem); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    camera_.start();
}

std::optional<QCameraDevice> CameraCaptureDialog::rearCamera()
{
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
    message_->setText(problem.isEmpty() ? QStringLiteral("The camera stopped working.") : problem);
    message_->show();
    take_->setEnabled(capture_.isReadyForCapture());
}
