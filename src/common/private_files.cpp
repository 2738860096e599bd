/*
 * Restricts folders and files to their owner and moves damaged files out of the way. The folder
 * and write functions throw on failure, while setAside returns an empty name, so its caller has to
 * look at the result.
 */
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
    // QFileInfo caches what it read: without this the checks below would still see the folder as
    // missing after mkpath made it.
    info.refresh();
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        throw PrivateFileError("the folder " + directory.toStdString() + " is not a folder of this user");
    if (!QFile::setPermissions(directory, ownerOnlyFolder))
        throw PrivateFileError("cannot restrict the folder " + directory.toStdString());
}

void writePrivateFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Permissions are narrowed before the first byte is written, so the temporary file does not
    // expose the content either.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile))
        throw PrivateFileError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PrivateFileError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    QFile::setPermissions(path, ownerOnlyFile);
}

namespace {

bool isFree(const QString& name, const QStringList& companions)
{
    if (QFileInfo::exists(name))
        return false;
    // One existing companion makes the whole name taken, because the companions are renamed to it
    // too.
    for (const QString& companion : companions)
        if (QFileInfo::exists(name + companion))
            return false;
    return true;
}

} // namespace

QString setAside(const QString& path, const QStringList& companions)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int number = 1; !isFree(aside, companions); ++number)
        aside = path + QStringLiteral(".damaged.") + QString::number(number);
    // The main file goes first: if it cannot be moved, its companions stay beside it.
    if (!QFile::rename(path, aside))
        return {};
    for (const QString& companion : companions)
        if (QFileInfo::exists(path + companion))
            QFile::rename(path + companion, aside + companion);
    return aside;
}
