/*
 * Asks for an existing file in a Qt file dialog and completes with its path or an empty string.
 * choosePictureFile only fills in the options and returns the task of chooseOpenFile.
 */
#include "controls/picture_file_dialog.h"

#include "controls/run_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

QCoro::Task<QString> chooseOpenFile(QWidget* parent, OpenFileDialogOptions options)
{
    // The parent may delete the dialog while the coroutine is suspended; the pointer then turns
    // null and the wait ends with the empty string.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, options.title, options.folder, options.filter);
    dialog->setObjectName(options.objectName);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const int result = co_await runDialog(dialog);
    if (!dialog)
        co_return QString();
    // The selection is copied out whatever the result was; the last line discards it unless the
    // dialog was accepted.
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    co_return result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString();
}

QCoro::Task<QString> choosePictureFile(QWidget* parent, const QString& title)
{
    return chooseOpenFile(parent, {.title = title,
                                   .folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   .filter = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"),
                                   .objectName = QStringLiteral("pictureFileDialog")});
}
