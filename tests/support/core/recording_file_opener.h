#pragma once
#include "platform/file_opener.h"

#include <QStringList>

// Stands in for the desktop's file opener: records each file, and says no when told to.
class RecordingFileOpener : public FileOpener {
public:
    bool open(const QString& path) override
    {
        opened << path;
        return !refuses;
    }

    QStringList opened;
    bool refuses = false;
};
