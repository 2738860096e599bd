#pragma once
#include <QString>
#include <stdexcept>

// A document that cannot be made, with the reason for the log.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};
