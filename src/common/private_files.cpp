#include "common/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace {
constexpr auto ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr auto ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
} // namespace

void preparePrivateFolder(const QString& directory)
{
    QFileInfo info(directory);
    if (!info.exists() && !QDir().mkpath(directory))
        throw PrivateFileError("cannot create the folder " + directory.toStdString());
    info.refresh();
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        throw PrivateFileError("the folder " + directory.toStdString() + " is not a folder of this user");
    if (!QFile::setPermissions(directory, ownerOnlyFolder))
        throw PrivateFileError("cannot restrict the folder " + directory.toStdString());
}

void writePrivateFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile))
        throw PrivateFileError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PrivateFileError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    QFile::setPermissions(path, ownerOnlyFile);
}

void setAside(const QString& path)
{
    const QString aside = path + QStringLiteral(".damaged");
    QFile::remove(aside);
    QFile::rename(path, aside);
}
