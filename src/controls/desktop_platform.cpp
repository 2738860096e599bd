/*
 * Lets the user pick a picture from a file or the camera, or scan a barcode, by awaiting dialogs
 * from coroutines. A pick ends in one of three ways: a path to a saved JPEG, a problem text for
 * the user, or an empty ImagePick when the user backed out. Both picture sources end in save(),
 * which numbers a fresh folder for the pick.
 */
#include "controls/desktop_platform.h"

#include "common/locator.h"
#include "controls/barcode_scan_dialog.h"
#include "controls/camera_capture_dialog.h"
#include "controls/picture_file_dialog.h"
#include "controls/run_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

// Picks that end without a picture, with the reason the user reads.
ImagePick unreadablePicture()
{
    return {.problem = QStringLiteral("This picture cannot be read.")};
}

ImagePick noCamera()
{
    return {.problem
            = QStringLiteral("No camera was found on this computer. Choose a picture from the album instead.")};
}

// The window a new dialog sits over: never a dialog, which may be closing and would take it along.
QWidget* dialogParent()
{
    QWidget* window = QApplication::activeWindow();
    // Steps from a dialog to the window holding its parent until that is no dialog: from a dialog
    // over a dialog over the main window it takes two steps. A dialog without a parent ends the
    // walk with null, and the new dialog then has no parent.
    while (qobject_cast<QDialog*>(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window;
}

} // namespace

QCoro::Task<ImagePick> DesktopImagePicker::pickImage(ImageSource source, int imageQuality)
{
    if (source == ImageSource::gallery) {
        const QString title = QStringLiteral("Album");
        const QString path = co_await choosePictureFile(dialogParent(), title);
        if (path.isEmpty())
            co_return ImagePick{};
        const QImage picture = readUprightImage(path);
        if (picture.isNull())
            co_return unreadablePicture();
        // Only the last suffix is dropped, so "shop.front.png" is saved under the base name
        // "shop.front".
        co_return save(picture, imageQuality, QFileInfo(path).completeBaseName());
    }
    const std::optional<QCameraDevice> camera = CameraCaptureDialog::rearCamera();
    if (!camera)
        co_return noCamera();
    QPointer<CameraCaptureDialog> dialog = new CameraCaptureDialog(*camera, dialogParent());
    const int result = co_await runDialog(dialog);
    // The dialog can be destroyed during this wait, for instance together with its parent window.
    // The QPointer is then null and must be tested before the dialog is touched.
    if (!dialog)
        co_return ImagePick{};
    const QImage picture = dialog->picture();
    dialog->deleteLater();
    if (result != QDialog::Accepted || picture.isNull())
        co_return ImagePick{};
    const QString baseName = QStringLiteral("camera");
    co_return save(picture, imageQuality, baseName);
}

ImagePick DesktopImagePicker::save(const QImage& image, int quality, const QString& baseName)
{
    // One folder per pick keeps the file's own name, which travels with the upload.
    const QString folder = m_folder.filePath(QString::number(++m_picks));
    // A file called ".png" has an empty base name and is saved as "picture".
    if (const auto path = saveAsJpeg(image, quality, folder, baseName.isEmpty() ? QStringLiteral("picture") : baseName))
        return ImagePick{.path = *path};
    return ImagePick{.problem = QStringLiteral("The picture could not be saved for the upload.")};
}

QCoro::Task<QString> DesktopBarcodeScanner::scanBarcode()
{
    QPointer<BarcodeScanDialog> dialog = new BarcodeScanDialog(dialogParent());
    const int result = co_await runDialog(dialog);
    if (!dialog)
        co_return QString();
    // The code is copied out before the dialog is handed over for deletion.
    const QString code = dialog->code();
    dialog->deleteLater();
    co_return result == QDialog::Accepted ? code : QString();
}

void DesktopHapticFeedback::successPulse()
{
    QApplication::beep();
}

void registerDesktopLayers()
{
    // The picker owns the temporary folder, and QTemporaryDir removes its contents when destroyed,
    // so the paths it returned hold only as long as this one instance.
    locator.registerLazySingleton<ImagePicker>([] { return std::make_unique<DesktopImagePicker>(); });
    locator.registerLazySingleton<BarcodeScanner>([] { return std::make_unique<DesktopBarcodeScanner>(); });
    locator.registerLazySingleton<HapticFeedback>([] { return std::make_unique<DesktopHapticFeedback>(); });
}
