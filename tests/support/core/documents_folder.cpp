/*
 * Redirects the documents folder by writing a user-dirs file into a temporary folder and pointing
 * XDG_CONFIG_HOME there, then puts the variable back on destruction.
 */
#include "support/core/documents_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

TemporaryDocumentsFolder::TemporaryDocumentsFolder() : m_configHome(qgetenv("XDG_CONFIG_HOME"))
{
    QDir(m_root.path()).mkpath("config");
    QDir(m_root.path()).mkpath("Documents");
    QFile dirs(m_root.filePath("config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(path()) + "\"\n");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath("config")));
}

TemporaryDocumentsFolder::~TemporaryDocumentsFolder()
{
    // Null means the variable was not set before, so it is removed instead of being left empty.
    if (m_configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_configHome);
}

QString TemporaryDocumentsFolder::path() const
{
    return m_root.filePath("Documents");
}
