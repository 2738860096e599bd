#include "controls/picture_file_dialog.h"

#include "controls/run_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

QCoro::Task<QString> choosePictureFile(QWidget* parent, const QString& title)
{
    QPointer<QFileDialog> dialog
        = new QFileDialog(parent, title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                          QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"));
    dialog->setObjectName(QStringLiteral("pictureFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const int result = co_await runDialog(dialog);
    if (!dialog)
        co_return QString();
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    co_return result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString();
}
