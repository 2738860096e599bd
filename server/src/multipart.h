#pragma once
// Reads a multipart/form-data body into its parts.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace kestrova {

struct FormPart {
    QString name;
    std::optional<QString> fileName;
    QByteArray contentType;
    QByteArray data;
};

// The boundary from a Content-Type header value; empty when there is none.
QByteArray multipartBoundary(const QByteArray& contentType);
// nullopt when the body does not follow the boundary's framing or has more than maxParts parts.
std::optional<std::vector<FormPart>> parseMultipart(const QByteArray& body, const QByteArray& boundary,
                                                    int maxParts = 64);

} // namespace kestrova
