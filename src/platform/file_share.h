#pragma once
#include <QString>
#include <memory>

// Hands a saved file to the desktop so the user can open or send it.
class FileShare {
public:
    virtual ~FileShare() = default;
    // Reports nothing: a desktop that cannot show the file leaves it where it was saved.
    virtual void shareFile(const QString& path, const QString& mimeType) = 0;

    // The layer of the run (`locator.get<FileShare>()`) unless tests put a recorder there.
    static std::unique_ptr<FileShare> createDefault();
};

// Shows the file selected in the file manager: on Linux through the freedesktop FileManager1 D-Bus
// service, else by opening its folder; on Windows in Explorer.
class DesktopFileShare : public FileShare {
public:
    void shareFile(const QString& path, const QString& mimeType) override;
};
