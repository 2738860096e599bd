#pragma once
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace api {

// A multipart form body: text fields in order, then file parts.
struct FormData {
    struct FilePart {
        QString fieldName;
        QString fileName;
        QString contentType;
        QByteArray content;
    };
    std::vector<std::pair<QString, QString>> fields;
    std::vector<FilePart> files;
};

} // namespace api
