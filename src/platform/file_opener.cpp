#include "platform/file_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::shared_ptr<FileOpener>& installed()
{
    static std::shared_ptr<FileOpener> opener = std::make_shared<DesktopFileOpener>();
    return opener;
}
} // namespace

FileOpener& FileOpener::current()
{
    return *installed();
}

void FileOpener::install(std::shared_ptr<FileOpener> opener)
{
    installed() = opener ? std::move(opener) : std::make_shared<DesktopFileOpener>();
}

bool DesktopFileOpener::open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
