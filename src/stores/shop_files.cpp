/*
 * Names the file by 32 hex digits of the e-mail's SHA-256, so letter case and outer spaces make no
 * difference.
 */
#include "stores/shop_files.h"

#include <QCryptographicHash>

QString shopFile(const QString& folder, const QString& prefix, const QString& shopEmail, const QString& suffix)
{
    const QByteArray digest
        = QCryptographicHash::hash(shopEmail.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QLatin1Char('/') + prefix + QString::fromLatin1(digest.left(32)) + suffix;
}
