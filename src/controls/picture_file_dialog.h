#pragma once
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

// What an open-file dialog shows: its title, the folder it starts in, the kinds of file it lists
// ("Pictures (*.jpg *.png)") and its object name.
struct OpenFileDialogOptions {
    QString title;
    QString folder;
    QString filter;
    QString objectName;
};

// Lets the user choose one existing file; the empty text when cancelled.
QCoro::Task<QString> chooseOpenFile(QWidget* parent, OpenFileDialogOptions options);

// Lets the user choose one picture file (object name "pictureFileDialog"); the empty text when cancelled.
QCoro::Task<QString> choosePictureFile(QWidget* parent, const QString& title);
