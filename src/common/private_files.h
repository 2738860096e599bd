#pragma once
#include <QByteArray>
#include <QString>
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

// Moves a damaged file aside as `path`.damaged (replacing an older one).
void setAside(const QString& path);
