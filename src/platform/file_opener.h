#pragma once
#include <QString>
#include <memory>

// Opens a saved file in the desktop's default application for its kind.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // False when no application took the file.
    virtual bool open(const QString& path) = 0;

    // The opener of the run (`locator.get<FileOpener>()`) unless tests put a recorder there.
    static std::unique_ptr<FileOpener> createDefault();
};

class DesktopFileOpener : public FileOpener {
public:
    bool open(const QString& path) override;
};
