#pragma once
#include <QImage>
#include <QUrl>
#include <qcoro/qcorotask.h>

// Pictures from the web through one shared manager with a disk cache; the window never waits for them.
// Completes with the picture at `url`, or a null image when it cannot be fetched or read.
QCoro::Task<QImage> fetchNetworkPicture(QUrl url);
