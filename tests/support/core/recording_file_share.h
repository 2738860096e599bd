#pragma once
#include "common/locator.h"
#include "platform/file_share.h"

#include <QStringList>
#include <memory>

// Stands in for the desktop's share facility: records each file handed to it, in place while it lives.
class RecordingFileShare : public FileShare {
public:
    void shareFile(const QString& path, const QString& mimeType) override
    {
        paths << path;
        mimeTypes << mimeType;
    }
    QStringList paths;
    QStringList mimeTypes;
};

// Installs a fresh recorder for as long as the holder lives.
class InstalledFileShare {
public:
    InstalledFileShare() { locator.replace<FileShare>(m_share); }
    ~InstalledFileShare() { locator.replace<FileShare>(nullptr); }
    RecordingFileShare& operator*() const { return *m_share; }
    RecordingFileShare* operator->() const { return m_share.get(); }

private:
    std::shared_ptr<RecordingFileShare> m_share = std::make_shared<RecordingFileShare>();
};
