#pragma once
#include <QTemporaryDir>

// Points the user's documents folder at a fresh temporary folder for as long as it lives (through
// the XDG user-dirs file the desktop's paths are read from).
class TemporaryDocumentsFolder {
public:
    TemporaryDocumentsFolder();
    ~TemporaryDocumentsFolder();
    QString path() const;
    QString filePath(const QString& name) const { return path() + '/' + name; }

private:
    QTemporaryDir m_root;
    QByteArray m_configHome;
};
