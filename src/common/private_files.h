#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Files only this user may read: kept sessions and open tables.
class PrivateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creates `directory` if needed and makes sure it is ours alone: a folder another user made (in a
// shared temporary directory, say) or a link is refused. Throws PrivateFileError.
void preparePrivateFolder(const QString& directory);

// Replaces `path` with `bytes` through a temporary file renamed over it, synced to disk first, so
// a crash leaves the old file or the new one. Throws PrivateFileError.
void writePrivateFile(const QString& path, const QByteArray& bytes);

// Moves a damaged file aside under the first free name of `path`.damaged, `path`.damaged.1, ...,
// so every earlier copy is kept; each of its `companions` (suffixes such as "-wal") that exists goes
// beside it under the same name. Returns that name, or an empty text when the file could not be moved.
QString setAside(const QString& path, const QStringList& companions = {});
