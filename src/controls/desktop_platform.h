#pragma once
#include "platform/barcode_scanner.h"
#include "platform/haptic_feedback.h"
#include "platform/image_picker.h"

#include <QTemporaryDir>

// The desktop's picker: the album through a file dialog, the camera through a capture window.
// Picked pictures are written as JPEG files into a folder that lives as long as the program.
class DesktopImagePicker : public ImagePicker {
public:
    QCoro::Task<ImagePick> pickImage(ImageSource source, int imageQuality) override;

private:
    ImagePick save(const QImage& image, int quality, const QString& baseName);

    QTemporaryDir m_folder;
    int m_picks = 0;
};

// The desktop's scanner: the scan window (a USB scanner types into it, or a picture is read).
class DesktopBarcodeScanner : public BarcodeScanner {
public:
    QCoro::Task<QString> scanBarcode() override;
};

// The desktop has no vibration: a short system beep stands for the pulse.
class DesktopHapticFeedback : public HapticFeedback {
public:
    void successPulse() override;
};

// Registers the desktop's picker, scanner and pulse in the service registry, each made on its first
// lookup; tests put recorders in their place. Their interfaces sit on a lower floor and cannot name them.
void registerDesktopLayers();
