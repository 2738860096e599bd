#pragma once
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

// Lets the user choose one picture file (object name "pictureFileDialog"); the empty text when cancelled.
QCoro::Task<QString> choosePictureFile(QWidget* parent, const QString& title);
