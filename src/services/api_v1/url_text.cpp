/*
 * Percent-encodes text for URLs: "a/b" becomes "a%2Fb", so it cannot split a path.
 */
#include "services/api_v1/url_text.h"

#include <QUrl>

namespace api {

QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString queryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace api
