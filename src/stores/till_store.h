#pragma once
#include "stores/open_tables.h"

#include <QString>

// The open tables of each shop on disk, one file per shop in a folder only this user may read,
// and which shop's tables were open last (for a start while the server cannot be reached).
// Shops are known by their e-mail address; files are named by its digest.
class TillStore {
public:
    explicit TillStore(QString folder);
    // Beside the program's own data, which survives a restart of the machine.
    static QString defaultFolder();

    struct Loaded {
        OpenTables tables;
        bool setAside = false; // the file was damaged and moved aside
    };
    // Throws PrivateFileError when the folder cannot be used.
    Loaded load(const QString& shopEmail) const;
    // Throws PrivateFileError when the file cannot be written.
    void save(const QString& shopEmail, const OpenTables& tables) const;

    QString lastShop() const;
    // Remembers the shop whose tables are open; an empty e-mail forgets it.
    void setLastShop(const QString& shopEmail) const;

private:
    QString fileOf(const QString& shopEmail) const;

    QString m_folder;
};
