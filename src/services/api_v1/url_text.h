#pragma once
#include <QString>

// Outside text placed into a request URL: percent-encoded so that it stays one path segment or one query value.
namespace api {

QString pathSegment(const QString& text);
QString queryValue(const QString& text);

} // namespace api
