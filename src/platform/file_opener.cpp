/*
 * Passes the path to the desktop as a file URL and returns the answer of QDesktopServices.
 */
#include "platform/file_opener.h"

#include <QDesktopServices>
#include <QUrl>

std::unique_ptr<FileOpener> FileOpener::createDefault()
{
    return std::make_unique<DesktopFileOpener>();
}

bool DesktopFileOpener::open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
